/*
 * Builds the skin shop and keeps its cells in step with the save data. A cell knows its skin only
 * by index, which selects both the catalogue item and its saved unlock flag. Taps and video
 * rewards change the save data first and then call Display, which works out the look again from
 * there. BuildShop creates the cells before it calls Load, which gives them their index and panel;
 * a cell without a panel draws nothing.
 */
#include "ui/shop_panel.h"

#include "ads/ads_controller.h"
#include "ads/event_controller.h"
#include "data/datacontroller.h"
#include "engine/check.h"
#include "engine/engine.h"
#include "engine/localization/localize.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "ui/music_controller.h"
#include "ui/popup_templates.h"
#include "ui/small_components.h"
#include "ui/ui_builder.h"
#include "ui/ui_properties.h"

namespace wrapple {

namespace {

// May be null, so callers test the result before using it.
Datacontroller* Data() {
  return Datacontroller::instance.get();
}

void Click() {
  if (MusicController* music = MusicController::instance.get()) music->SoundClickButton();
}

}  // namespace

// ---- a cell

void BouderShop::Display() {
  Datacontroller* data = Data();
  if (!data || !shopPanel) return;
  const auto& items = data->shopData.shopInfo;
  // The same index reads the catalogue and the saved unlock list, so it has to fit both, whatever
  // their lengths.
  WRAPPLE_BAD_DATA_IF(index < 0 || index >= static_cast<int>(items.size()) ||
                          index >= static_cast<int>(data->saveShop.size()),
                      Warning, "Shop cell " + std::to_string(index) + " has no catalogue item");
  bool inUse = data->saveData.currentHand == index;
  if (useText && useText->localize) useText->localize->SetTerm(inUse ? "used" : "use");
  if (btnUse) btnUse->sprite = shopPanel->spBtnUse[inUse ? 0 : 1];
  if (icon) icon->sprite = items[index].sp;
  // Only VIDEO items can be locked; an item of another type is usable whatever its saved flag
  // says. The unlock and use buttons sit at the same spot in the cell, so the two lines below show
  // one and hide the other.
  bool locked = items[index].typeShop == VIDEO && !data->saveShop[index].unlock;
  if (btnVideo) btnVideo->SetActive(locked);
  if (btnUse) btnUse->gameObject().SetActive(!locked);
}

void BouderShop::BtnUse() {
  Datacontroller* data = Data();
  // The skin already in use ends here, without a redraw or a click sound.
  if (!data || data->saveData.currentHand == index) return;
  data->saveData.currentHand = index;
  if (shopPanel && shopPanel->gameController) shopPanel->gameController->SetHand();
  // Redraws the whole list because two cells change: going from skin 2 to skin 5, cell 2 returns
  // to "use" and cell 5 becomes "used".
  if (shopPanel) shopPanel->Display();
  Click();
}

void BouderShop::BtnUnlock() {
  // Nothing is unlocked by the tap itself; the saved flag changes in Reward, which is handed over
  // as a callback.
  AdsController::ShowVideo({*this, [this] { Reward(); }}, "video_unlock_hand_shop");
  EventController::AF_VIDEO_AD_ELIGIBLE();
  Click();
}

// Checks the data and the index again, since it is called apart from the tap. Redrawing this one
// cell is enough, because an unlock alters no other.
void BouderShop::Reward() {
  Datacontroller* data = Data();
  if (!data || index < 0 || index >= static_cast<int>(data->saveShop.size())) return;
  data->saveShop[index].unlock = true;
  Display();
}

// ---- the popup

void ShopPanel::OpenMe() {
  if (!gameController) gameController = UIProperties::OfScene(engine());
  PopUpProperties::OpenMe();
  Display();
  Datacontroller* data = Data();
  if (!data) return;
  // Scrolls towards the skin in use. Skin 0 gives 1 and later skins give less: skin 3 of 12 gives
  // 1 - 3/12 = 0.75. An empty catalogue is left out, as it would divide by zero.
  const auto length = static_cast<float>(data->shopData.shopInfo.size());
  if (sc && length > 0)
    sc->SetVerticalNormalizedPosition(1.0f -
                                      static_cast<float>(data->saveData.currentHand) / length);
  if (btnRemoveAds) btnRemoveAds->SetActive(!data->saveData.removeAds);
}

void ShopPanel::CloseMe() {
  PopUpProperties::CloseMe();
  Click();
}

void ShopPanel::Display() {
  for (BouderShop* cell : bouderShops)
    if (cell) cell->Display();
}

void ShopPanel::BtnRemoveAds() {
  if (!gameController) gameController = UIProperties::OfScene(engine());
  if (gameController) gameController->ShowRemoveAdsPanel();
  Click();
}

void ShopPanel::Load() {
  // Cleared first, so calling Load again does not list a cell twice.
  bouderShops.clear();
  if (!sc || !sc->content) return;
  const auto& cells = sc->content->transform().children();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    auto* cell = cells[i]->gameObject().GetComponent<BouderShop>();
    if (!cell) continue;
    // The index is the position among all children, not among the cells found: with another object
    // between two cells, they get 0 and 2. The children must therefore stand in catalogue order.
    cell->index = static_cast<int>(i);
    cell->shopPanel = this;
    bouderShops.push_back(cell);
  }
}

// ---- the template

namespace {

constexpr Vector2 kCard{1000, 1500};
constexpr Vector2 kCell{860, 210};
constexpr float kGap = 24;

// Gives the caption a component through which Display can switch its term. The Localize it picks
// up has to be on the text object already.
TextNeedTranslate* Translated(Text* text) {
  auto* t = text->gameObject().AddComponent<TextNeedTranslate>();
  t->text = text;
  t->localize = text->gameObject().GetComponent<Localize>();
  return t;
}

void AddCell(Engine& e, Transform& content, int i) {
  GameObject* cell = e.CreateGameObject("Cell_" + std::to_string(i), &content);
  RectTransform& r = RectTransform::Of(*cell);
  r.anchorMin = r.anchorMax = {0.5f, 1};
  r.pivot = {0.5f, 1};
  r.sizeDelta = kCell;
  // Anchor and pivot are both at the top centre, so the offset is that of the cell's top edge.
  // Cells follow every 210 + 24 = 234 units: cell 3 starts at -702.
  r.SetAnchoredPosition({0, -static_cast<float>(i) * (kCell.y + kGap)});
  auto* back = cell->AddComponent<Image>();
  back->sprite = "art/ui/shop_cell.svg";
  // Leaves touches on the background to the scroller's own transparent image.
  back->raycastTarget = false;
  auto* shop = cell->AddComponent<BouderShop>();
  shop->icon = ui::AddImage(e, cell->transform(), "Icon", "", {0.2f, 0.5f}, {225, 180});
  shop->icon->raycastTarget = false;

  const std::string arg = std::to_string(i);
  // The handler holds the component and not the number, because Load sets the cell's index only
  // after this function has run.
  Button* use = ui::AddButton(
      e, cell->transform(), "BtnUse", "art/ui/button_green.svg", "use", {0.7f, 0.5f}, {440, 130},
      {}, "BtnUse", [shop] { shop->BtnUse(); }, arg);
  shop->btnUse = use->gameObject().GetComponent<Image>();
  if (Transform* caption = use->transform().Find("Caption")) {
    shop->useText = Translated(caption->gameObject().GetComponent<Text>());
    shop->useText->text->fontSize = 48;
  }

  Button* unlock = ui::AddButton(
      e, cell->transform(), "BtnUnlock", "art/ui/button_orange.svg", "unlock", {0.7f, 0.5f},
      {440, 130}, {}, "BtnUnlock", [shop] { shop->BtnUnlock(); }, arg);
  // The caption keeps to the right of the video mark.
  if (Transform* caption = unlock->transform().Find("Caption")) {
    // In the 440 wide button the caption is centred at 220 + 45 = 265 and covers 100 to 430, while
    // the video mark covers 16 to 80.
    ui::Place(caption->gameObject(), {0.5f, 0.5f}, {330, 130}, {45, 6});
    caption->gameObject().GetComponent<Text>()->fontSize = 48;
  }
  Image* video = ui::AddImage(e, unlock->transform(), "Video", "art/ui/icon_video.svg", {0, 0.5f},
                              {64, 48}, {48, 4});
  video->raycastTarget = false;
  shop->btnVideo = &unlock->gameObject();
}

GameObject* BuildShop(Engine& e, Transform* parent) {
  GameObject* root = e.CreateGameObject("ShopPanel_0", parent);
  auto* panel = root->AddComponent<ShopPanel>();
  ui::BuildPopupFrame(e, parent, "ShopPanel_0", *panel, "shop");
  // Relies on BuildPopupFrame having put a "Card" under the root, with a "Title" in it.
  Transform& card = *root->transform().Find("Card");
  RectTransform::Of(card.gameObject()).sizeDelta = kCard;
  // The level grid's card: a header band and a well for the list.
  card.gameObject().GetComponent<Image>()->sprite = "art/ui/level_panel.svg";
  ui::Place(card.Find("Title")->gameObject(), {0.5f, 1}, {640, 140}, {0, -118});
  panel->spBtnUse = {"art/ui/button_grey.svg", "art/ui/button_green.svg"};

  GameObject* view = e.CreateGameObject("Scroller", &card);
  RectTransform& viewRect = ui::Stretch(*view);
  // The insets leave a window of 900 by 1500 - 215 - 212 = 1073 in the card, room for about four
  // and a half cells.
  viewRect.SetOffsetMin({50, 215});
  viewRect.SetOffsetMax({-50, -212});
  view->AddComponent<Image>()->color = {1, 1, 1, 0};  // catches drags between the cells
  view->AddComponent<RectMask>();
  GameObject* content = e.CreateGameObject("Content", &view->transform());
  RectTransform& contentRect = RectTransform::Of(*content);
  // Stretched across the view and hung from its top edge, so a width delta of 0 means the full
  // width and added height grows downwards.
  contentRect.anchorMin = {0, 1};
  contentRect.anchorMax = {1, 1};
  contentRect.pivot = {0.5f, 1};
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = &contentRect;
  scroll->horizontal = false;
  panel->sc = scroll;

  Datacontroller* data = Data();
  // The catalogue has to be loaded by now: the cells are made once, here, and without a data
  // controller there are none.
  const int count = data ? static_cast<int>(data->shopData.shopInfo.size()) : 0;
  for (int i = 0; i < count; ++i) AddCell(e, content->transform(), i);
  // The last cell has no gap below it: 5 cells need 5 * 234 - 24 = 1146.
  contentRect.sizeDelta = {0, count * (kCell.y + kGap) - kGap};
  // Needs both panel->sc and the finished cells; earlier it would find nothing to collect.
  panel->Load();

  // Kept so that OpenMe can hide the button once ads are removed.
  panel->btnRemoveAds =
      &ui::AddButton(e, card, "BtnRemoveAds", "art/ui/button_orange.svg", "removeads", {0.5f, 0},
                     {560, 150}, {0, 105}, "BtnRemoveAds", [panel] { panel->BtnRemoveAds(); })
           ->gameObject();
  ui::AddButton(e, card, "BtnClose", "art/ui/close.svg", "", {1.0f, 1.0f}, {120, 120}, {-40, -40},
                "CloseMe", [panel] { panel->CloseMe(); });
  return root;
}

}  // namespace

void RegisterShopTemplate(Engine& engine) {
  engine.resources().RegisterTemplate("ShopPanel_0", BuildShop);
}

}  // namespace wrapple
