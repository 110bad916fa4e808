/*
 * Shows the level catalogue as rows of slots in a recycling list and builds the popup around it.
 * Start publishes the grid in selectLv, becomes the list's delegate and calls LoadData, which
 * fills _data, reloads the list and scrolls to the saved highest level. Row count, row height and
 * row views come from the delegate methods, which read _data and numberOfCellsPerRow. The template
 * has to set scroller, sizeSlots and cellViewPrefab before Start runs.
 */
#include "ui/manager_level_mode1.h"

#include <algorithm>

#include "ads/ads_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "engine/check.h"
#include "engine/engine.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "ui/manager_slot_level.h"
#include "ui/menu_controller.h"
#include "ui/music_controller.h"
#include "ui/popup_templates.h"
#include "ui/ui_builder.h"

namespace wrapple {

Ref<ManagerLevelMode1> ManagerLevelMode1::selectLv;

namespace {
constexpr const char* kRowIdentifier = "ManagerSlotLevel";
}  // namespace

SaveData* ManagerLevelMode1::SavedRecord() {
  ManagerLevelMode1* grid = selectLv.get();
  Datacontroller* data =
      grid && grid->dataController ? grid->dataController : Datacontroller::instance.get();
  return data ? &data->saveData : nullptr;
}

void ManagerLevelMode1::Start() {
  // Set before LoadData, because SavedRecord finds this grid's dataController through selectLv.
  selectLv = MakeRef(this);
  if (scroller) scroller->delegate = this;
  LoadData();
}

void ManagerLevelMode1::LoadData() {
  std::size_t count = DataParam::createLevel.info.size();
  // Rebuilt before the reload, since the row count and the slot contents both come from _data.
  // Each entry holds its 0-based index as text.
  _data.clear();
  _data.reserve(count);
  for (std::size_t i = 0; i < count; ++i) _data.push_back({std::to_string(i)});
  WRAPPLE_BAD_DATA_IF(!scroller, Error, "=====Level grid without a scroll list=====");
  scroller->ReloadData(0);
  if (count == 0) return;  // no rows, nothing to scroll to

  SaveData* save = SavedRecord();
  ShowRowOf(save ? save->hightestLevel : 0);
}

void ManagerLevelMode1::ShowRowOf(int level) {
  // Opens on whole rows, scrolled no further than it takes to show the row of `level` whole,
  // so the first rows show for as long as they can; a share of the level count instead would
  // cut rows in half. Within a row of the end, at the end.
  const int rows = GetNumberOfCells(*scroller);
  ScrollRect* scroll = scroller->scrollRect ? scroller->scrollRect
                                            : scroller->gameObject().GetComponent<ScrollRect>();
  RectTransform* view = scroll ? scroll->viewRect() : nullptr;
  // The check for zero rows also covers an empty _data, for which the clamp below would get an
  // upper bound of -1, under its lower one.
  if (rows == 0 || sizeSlots <= 0 || !view) return;
  const float content = static_cast<float>(rows) * sizeSlots;
  const float range = content - view->rect().height;
  if (range <= 0) {
    scroller->SetVerticalNormalizedPosition(1);
    return;
  }
  // The saved highest level can equal the level count: with 30 levels, 30 becomes index 29, which
  // is row 9 at three per row.
  const int row = std::clamp(level, 0, static_cast<int>(_data.size()) - 1) / numberOfCellsPerRow;
  const int whole = std::max(1, static_cast<int>(view->rect().height / sizeSlots));
  // Puts the wanted row last among the whole rows in view. With 10 rows of 280 in a view of 1230,
  // range is 1570 and four rows fit whole: row 6 gives top 840, so rows 3 to 6 show. Row 8 gives
  // 1400, less than a row from the end, so top becomes 1570.
  float top = std::clamp(static_cast<float>(row - whole + 1) * sizeSlots, 0.0f, range);
  if (range - top < sizeSlots) top = range;
  scroller->SetVerticalNormalizedPosition(1 - top / range);
}

int ManagerLevelMode1::GetNumberOfCells(RecyclingList& /*list*/) {
  WRAPPLE_BAD_DATA_IF(numberOfCellsPerRow <= 0, Error,
                      "=====Level grid with no slots per row=====", 0);
  int items = static_cast<int>(_data.size());
  // Rounds up so that a partly filled last row still counts: 10 levels at three per row make 4
  // rows.
  return (items + numberOfCellsPerRow - 1) / numberOfCellsPerRow;
}

float ManagerLevelMode1::GetCellViewSize(RecyclingList& /*list*/, int /*dataIndex*/) {
  return sizeSlots;
}

RecyclingCell* ManagerLevelMode1::GetCellView(RecyclingList& list, int dataIndex,
                                              int /*cellIndex*/) {
  auto* row = dynamic_cast<ManagerSlotLevel*>(list.GetCellView(cellViewPrefab, kRowIdentifier));
  if (!row) return nullptr;
  int first = dataIndex * numberOfCellsPerRow;
  row->gameObject().name =
      "Cell " + std::to_string(first) + " to " + std::to_string(first + numberOfCellsPerRow - 1);
  // Every slot is set again on each request, as a recycled row still shows its earlier levels.
  row->SetData(_data, first, sps, colors);
  return row;
}

void ManagerLevelMode1::BtnBack() {
  if (MusicController* music = MusicController::instance.get()) music->SoundClickButton();
  CloseMe();
  // The medium rectangle would cover the open grid, so it is asked for only after closing.
  AdsController::ShowNativeAdsCenterd();
}

void ManagerLevelMode1::BtnRemoveAds() {
  // The click sound is left to the menu's handler, which plays its own.
  if (MenuController* menu = MenuController::instance.get()) menu->BtnRemoveAds();
}

namespace {

constexpr Vector2 kCard{1000, 1720};
constexpr Vector2 kSlot{230, 230};
// A slot of 230 centred in this height leaves 25 units free above and below it.
constexpr float kRowHeight = 280;

// The scrolling area of the card: a clipped viewport that takes drags, and its content.
RecyclingList* AddGrid(Engine& engine, Transform& card) {
  GameObject* view = engine.CreateGameObject("Scroller", &card);
  RectTransform& rect = ui::Stretch(*view);
  // On the 1720-unit card these insets leave a viewport 1230 tall, with room for the title above
  // and the remove-ads button below.
  rect.SetOffsetMin({50, 240});
  rect.SetOffsetMax({-50, -250});
  view->AddComponent<Image>()->color = {1, 1, 1, 0};  // catches drags between the slots
  view->AddComponent<RectMask>();
  GameObject* content = engine.CreateGameObject("Content", &view->transform());
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = &RectTransform::Of(*content);
  scroll->horizontal = false;
  auto* list = view->AddComponent<RecyclingList>();
  list->scrollRect = scroll;
  return list;
}

GameObject* BuildSelectLevel(Engine& engine, Transform* parent) {
  GameObject* root = engine.CreateGameObject("SelectLevel_0", parent);
  auto* popup = root->AddComponent<ManagerLevelMode1>();
  ui::BuildPopupFrame(engine, parent, "SelectLevel_0", *popup, "selectlevel");
  Transform& card = *root->transform().Find("Card");
  RectTransform::Of(card.gameObject()).sizeDelta = kCard;
  card.gameObject().GetComponent<Image>()->sprite = "art/ui/level_panel.svg";
  ui::Place(card.Find("Title")->gameObject(), {0.5f, 1}, {640, 150}, {0, -135});

  ui::AddButton(engine, card, "BtnBack", "art/ui/back.svg", "", {0, 1}, {130, 130}, {125, -135},
                "BtnBack", [popup] { popup->BtnBack(); });
  popup->btnRemoveAds = &ui::AddButton(engine, card, "BtnRemoveAds", "art/ui/button_orange.svg",
                                       "removeads", {0.5f, 0}, {560, 150}, {0, 125}, "BtnRemoveAds",
                                       [popup] { popup->BtnRemoveAds(); })
                             ->gameObject();

  popup->scroller = AddGrid(engine, card);
  popup->sizeSlots = kRowHeight;
  popup->sps = {"art/ui/slot_locked.svg", "art/ui/slot_highest.svg", "art/ui/slot_passed.svg"};
  popup->colors = {Color{0.33f, 0.42f, 0.48f, 1}, Color{0.8f, 0.35f, 0.0f, 1},
                   Color{0.16f, 0.45f, 0.18f, 1}};
  // Copied into the builder, so rows keep the slot count read here. Changing numberOfCellsPerRow
  // later would alter the paging in GetCellView but not the slots built per row.
  int perRow = popup->numberOfCellsPerRow;
  popup->cellViewPrefab = [perRow](Engine& e, Transform* p) {
    return BuildSlotLevelRow(e, p, perRow, kSlot);
  };
  return root;
}

}  // namespace

void RegisterSelectLevelTemplate(Engine& engine) {
  engine.resources().RegisterTemplate("SelectLevel_0", BuildSelectLevel);
}

}  // namespace wrapple
