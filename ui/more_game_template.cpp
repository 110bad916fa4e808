/*
 * Builds the cross-promotion cell and the panel that scrolls a row of such cells. AddMoreGameCell
 * also serves the main menu, which places a single cell by itself. AddMoreGamePanel nests content
 * inside a clipped viewport, adds the cells under the content, lets the panel collect them and
 * leaves it hidden until it is opened.
 */
#include "ui/more_game_template.h"

#include "engine/engine.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "ui/bouder_more_game.h"
#include "ui/more_game_panel.h"
#include "ui/ui_builder.h"

namespace wrapple::ui {

namespace {

constexpr Color kTitle{0.55f, 0.3f, 0.05f, 1};
constexpr Color kName{0.3f, 0.2f, 0.12f, 1};
constexpr Vector2 kPanel{1000, 390};
constexpr float kIcon = 170;  // inside the cell picture's 182-unit mat

}  // namespace

BouderMoreGame* AddMoreGameCell(Engine& engine, Transform& parent, const std::string& name,
                                Vector2 anchor, Vector2 offset, const std::string& operation,
                                const std::string& argument) {
  Image* frame =
      AddImage(engine, parent, name, "art/ui/more_game_cell.svg", anchor, kMoreGameCell, offset);
  GameObject& object = frame->gameObject();
  auto* cell = object.AddComponent<BouderMoreGame>();
  auto* button = object.AddComponent<Button>();
  // The operation name also picks the handler: "BtnMoreGame" runs BtnMoreGame, and any other name
  // runs BtnClick.
  if (operation == "BtnMoreGame")
    button->Bind(
        operation, [cell] { cell->BtnMoreGame(); }, argument);
  else
    button->Bind(
        operation, [cell] { cell->BtnClick(); }, argument);

  GameObject* icon = engine.CreateGameObject("Icon", &object.transform());
  // The centre lies 20 + 85 = 105 units below the frame's top, which leaves 20 units above the
  // icon.
  Place(*icon, {0.5f, 1}, {kIcon, kIcon}, {0, -20 - kIcon / 2});
  cell->icon = icon->AddComponent<RawImage>();
  cell->icon->color = {1, 1, 1, 1};
  cell->icon->raycastTarget = false;

  // Two lines of a long name fit between the icon's mat and the frame's foot.
  cell->nameGameText = AddText(engine, object.transform(), "NameGame", "", 30, kName, {0.5f, 0},
                               {kMoreGameCell.x - 24, 66}, {0, 41});
  cell->nameGameText->resizeTextForBestFit = true;
  cell->nameGameText->resizeTextMinSize = 18;
  return cell;
}

MoreGamePanel* AddMoreGamePanel(Engine& engine, Transform& parent, Vector2 anchor, Vector2 offset,
                                int cells) {
  Image* strip = AddImage(engine, parent, "MoreGamePanel", "art/ui/more_game_strip.svg", anchor,
                          kPanel, offset);
  GameObject& root = strip->gameObject();
  auto* panel = root.AddComponent<MoreGamePanel>();
  AddText(engine, root.transform(), "Title", "moregames", 40, kTitle, {0.5f, 1}, {880, 52},
          {0, -50});

  GameObject* view = engine.CreateGameObject("Viewport", &root.transform());
  RectTransform& viewRect = Stretch(*view);
  // Within the 1000 by 390 strip this leaves a viewport of 952 by 288, below the title.
  viewRect.SetOffsetMin({24, 18});
  viewRect.SetOffsetMax({-24, -84});
  view->AddComponent<Image>()->color = {1, 1, 1, 0};  // catches drags between the cells
  view->AddComponent<RectMask>();
  GameObject* content = engine.CreateGameObject("Content", &view->transform());
  RectTransform& contentRect = RectTransform::Of(*content);
  // Anchored to the left edge over the full height, so sizeDelta.x is the content's actual width.
  // It starts at zero and is set by the panel's LayOutRow.
  contentRect.anchorMin = {0, 0};
  contentRect.anchorMax = {0, 1};
  contentRect.pivot = {0, 0.5f};
  contentRect.sizeDelta = {0, 0};
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = &contentRect;
  scroll->vertical = false;
  panel->sc = scroll;

  for (int k = 0; k < cells; ++k)
    AddMoreGameCell(engine, content->transform(), "BouderMoreGame" + std::to_string(k), {0, 0.5f},
                    {}, "BtnClick", std::to_string(k));
  // Needs sc, its content and the cells in place: Load returns with an empty list when there is no
  // scroll content, and cells added later are not picked up.
  panel->Load();
  root.SetActive(false);
  return panel;
}

}  // namespace wrapple::ui
