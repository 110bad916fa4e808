#pragma once

#include <array>
#include <string>
#include <vector>

#include "ui/pop_up_properties.h"

namespace wrapple {

class Engine;
class GameObject;
class Image;
class ScrollRect;
class ShopPanel;
class TextNeedTranslate;
class UIProperties;

// One cell of the hand-skin shop: the skin's picture and either its unlock-by-video button or
// its use button.
class BouderShop : public Component {
 public:
  ShopPanel* shopPanel = nullptr;
  int index = 0;
  TextNeedTranslate* useText = nullptr;
  GameObject* btnVideo = nullptr;
  Image* btnUse = nullptr;
  Image* icon = nullptr;

  void Display();
  void BtnUse();
  void BtnUnlock();
  // The reward of a video watched for this cell: the skin becomes usable, not used.
  void Reward();
};

// The hand-skin shop of the game scene: a scrolling list of one cell per catalogue item, and
// the way to the remove-ads popup.
class ShopPanel : public PopUpProperties {
 public:
  ShopPanel() { scale = {1.005f, 1.005f}; }

  ScrollRect* sc = nullptr;
  std::vector<BouderShop*> bouderShops;
  // The scene controller that dresses the hand and opens the remove-ads popup.
  UIProperties* gameController = nullptr;
  // The use button's looks: [0] the skin in use, [1] any other usable skin.
  std::array<std::string, 2> spBtnUse;
  GameObject* btnRemoveAds = nullptr;

  void OpenMe() override;
  void CloseMe() override;
  void Display();
  void BtnRemoveAds();
  // Takes the cells from the scroll view's content, in child order.
  void Load();
};

// Builds the "ShopPanel_0" template: one cell per item of the running catalogue.
void RegisterShopTemplate(Engine& engine);

}  // namespace wrapple
