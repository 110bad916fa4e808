/*
 * Builds the object tree of the level search and fills in the pointers its component works with.
 * The component sits on a root that stays active, while the two edge buttons and the search box
 * start hidden. Three buttons are left without an action for DoubleClickTest::Start to bind; the
 * close button is bound here, as it needs nothing but the box.
 */
#include "ui/debug_search_template.h"

#include "engine/engine.h"
#include "engine/ui/input_field.h"
#include "engine/ui/shadow.h"
#include "ui/double_click_test.h"
#include "ui/ui_builder.h"

namespace wrapple {

namespace {

constexpr Color kTitle{0.55f, 0.3f, 0.05f, 1};
constexpr Color kInk{0.3f, 0.2f, 0.12f, 1};
constexpr Color kHint{0.3f, 0.2f, 0.12f, 0.45f};

// A button the component binds when it starts; until then a tap on it does nothing.
Button* AddUnboundButton(Engine& e, Transform& parent, const std::string& name,
                         const std::string& sprite, Vector2 anchor, Vector2 size, Vector2 offset) {
  Image* image = ui::AddImage(e, parent, name, sprite, anchor, size, offset);
  return image->gameObject().AddComponent<Button>();
}

InputField* AddNumberField(Engine& e, Transform& parent) {
  Image* back = ui::AddImage(e, parent, "InputTextSearch", "art/ui/input_field.svg", {0.5f, 0.5f},
                             {560, 130}, {0, -10});
  auto* field = back->gameObject().AddComponent<InputField>();
  field->contentType = InputField::ContentType::IntegerNumber;
  // Six digits give at most 999999, which fits easily in the int that ReadLevelNumber parses.
  field->characterLimit = 6;
  field->textComponent =
      ui::AddText(e, back->transform(), "Text", "", 64, kInk, {0.5f, 0.5f}, {500, 110});
  field->placeholder = ui::AddText(e, back->transform(), "Placeholder", "levelnumber", 48, kHint,
                                   {0.5f, 0.5f}, {500, 110});
  return field;
}

}  // namespace

// The component keeps the raw pointers of objUI without owning them, so those objects must live as
// long as the interface can be switched. The returned component belongs to the new root object.
DoubleClickTest& AddDebugSearch(Engine& engine, Transform& parent, std::vector<GameObject*> objUI) {
  GameObject* root = engine.CreateGameObject("DebugSearch", &parent);
  // The root fills its parent so that the anchors below, such as {1, 0.5} for the right edge,
  // refer to the whole area.
  ui::Stretch(*root);
  auto& search = *root->AddComponent<DoubleClickTest>();
  root->AddComponent<TestUI>();
  search.ObjUI = std::move(objUI);
  Transform& at = root->transform();

  // On the right edge, clear of the menu's and the level's own controls.
  search.BtnEnableSearch = AddUnboundButton(
      engine, at, "BtnEnableSearch", "art/ui/debug_search.svg", {1, 0.5f}, {110, 110}, {-80, 70});
  search.BtnOnOffUI = AddUnboundButton(engine, at, "BtnOnOffUI", "art/ui/debug_eye.svg", {1, 0.5f},
                                       {110, 110}, {-80, -70});
  // Only the button objects are switched off. The root must stay active, since its component's
  // Start is what shows them again.
  search.BtnEnableSearch->gameObject().SetActive(false);
  search.BtnOnOffUI->gameObject().SetActive(false);

  Image* box =
      ui::AddImage(engine, at, "SearchZone", "art/ui/search_box.svg", {0.5f, 0.62f}, {800, 560});
  search.SearchZone = &box->gameObject();
  Transform& card = box->transform();
  ui::AddText(engine, card, "Title", "searchlevel", 64, kTitle, {0.5f, 1}, {660, 110}, {0, -119});
  search.InputTextSearch = AddNumberField(engine, card);
  search.BtnSearchNow = AddUnboundButton(engine, card, "BtnSearchNow", "art/ui/button_green.svg",
                                         {0.5f, 0}, {400, 140}, {0, 110});
  Text* caption = ui::AddText(engine, search.BtnSearchNow->transform(), "Caption", "play", 56,
                              {1, 1, 1, 1}, {0.5f, 0.5f}, {380, 140}, {0, 6});
  auto* shadow = caption->gameObject().AddComponent<Shadow>();
  shadow->effectColor = {0, 0, 0, 0.35f};
  shadow->effectDistance = {3, -4};
  ui::AddButton(engine, card, "BtnCloseSearch", "art/ui/close.svg", "", {1, 1}, {110, 110},
                {-30, -30}, "CloseSearch", [box] { box->gameObject().SetActive(false); });
  // Hides the card with everything under it; a counted double tap in GetTestSearch brings it back.
  box->gameObject().SetActive(false);
  return search;
}

}  // namespace wrapple
