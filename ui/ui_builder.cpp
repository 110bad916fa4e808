/*
 * Builds pieces of interface as game objects under a given parent and, apart from the title, hands
 * back the object, component or rect for further changes. AddImage and AddText share one path:
 * create the object, lay it out with Place, then add and fill the component. AddButton and
 * AddGameTitle are put together from those two.
 */
#include "ui/ui_builder.h"

#include "engine/localization/localize.h"
#include "engine/ui/canvas.h"
#include "engine/ui/shadow.h"

namespace wrapple::ui {

// With the anchors on opposite corners, sizeDelta is the difference from the parent's size, so
// zero keeps the rect equal to it.
RectTransform& Stretch(GameObject& object) {
  RectTransform& rect = RectTransform::Of(object);
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {0, 0};
  rect.SetAnchoredPosition({0, 0});
  return rect;
}

// Both anchors meet in one point, so sizeDelta is the size itself and doesn't follow the parent's.
RectTransform& Place(GameObject& object, Vector2 anchor, Vector2 size, Vector2 offset) {
  RectTransform& rect = RectTransform::Of(object);
  rect.anchorMin = rect.anchorMax = anchor;
  rect.sizeDelta = size;
  rect.SetAnchoredPosition(offset);
  return rect;
}

GameObject* Canvas(Engine& engine) {
  GameObject* canvas = engine.CreateGameObject("Canvas");
  canvas->AddComponent<wrapple::Canvas>();
  RectTransform::Of(*canvas);
  return canvas;
}

Image* AddImage(Engine& engine, Transform& parent, const std::string& name,
                const std::string& sprite, Vector2 anchor, Vector2 size, Vector2 offset) {
  GameObject* object = engine.CreateGameObject(name, &parent);
  Place(*object, anchor, size, offset);
  auto* image = object->AddComponent<Image>();
  image->sprite = sprite;
  return image;
}

Text* AddText(Engine& engine, Transform& parent, const std::string& name, const std::string& term,
              int fontSize, Color color, Vector2 anchor, Vector2 size, Vector2 offset) {
  GameObject* object = engine.CreateGameObject(name, &parent);
  Place(*object, anchor, size, offset);
  auto* text = object->AddComponent<Text>();
  text->fontSize = fontSize;
  text->color = color;
  // Labels let taps through; otherwise a caption would catch those meant for the button picture
  // under it.
  text->raycastTarget = false;
  // Without a term there is no Localize, and the caller sets the text itself, as AddGameTitle
  // does.
  if (!term.empty()) object->AddComponent<Localize>()->term = term;
  return text;
}

Button* AddButton(Engine& engine, Transform& parent, const std::string& name,
                  const std::string& sprite, const std::string& captionTerm, Vector2 anchor,
                  Vector2 size, Vector2 offset, const std::string& operation,
                  std::function<void()> handler, const std::string& argument) {
  Image* image = AddImage(engine, parent, name, sprite, anchor, size, offset);
  auto* button = image->gameObject().AddComponent<Button>();
  button->Bind(operation, std::move(handler), argument);
  if (!captionTerm.empty()) {
    // The caption is a child of the picture and 20 narrower: a button 400 wide gets a caption 380
    // wide.
    Text* caption = AddText(engine, image->transform(), "Caption", captionTerm, 56, {1, 1, 1, 1},
                            {0.5f, 0.5f}, {size.x - 20, size.y}, {0, 6});
    auto* shadow = caption->gameObject().AddComponent<Shadow>();
    shadow->effectColor = {0, 0, 0, 0.35f};
    shadow->effectDistance = {3, -4};
  }
  return button;
}

void AddGameTitle(Engine& engine, Transform& parent, Vector2 anchor) {
  Text* title = AddText(engine, parent, "Title", "", 190, {1, 1, 1, 1}, anchor, {1000, 220});
  title->text = "Wrapple";
  auto* shadow = title->gameObject().AddComponent<Shadow>();
  shadow->effectColor = {0.05f, 0.2f, 0.45f, 0.6f};
  shadow->effectDistance = {6, -8};
}

}  // namespace wrapple::ui
