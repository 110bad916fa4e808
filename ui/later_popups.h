#pragma once

#include "ui/pop_up_properties.h"

namespace wrapple {

// Popups whose screens are still plain panels with a close control: the level grid, the intro,
// the settings, the rating, the shop and the remove-ads offer. Each keeps its class so that
// the scene controllers cache and open it as they will once the screen is filled in.
class ManagerLevelMode1 : public PopUpProperties {};
class IntroPanel : public PopUpProperties {
 public:
  virtual void CloseMeButPlayMusic() { CloseMe(); }
};
class SettingPopUp : public PopUpProperties {};
class RatingManager : public PopUpProperties {
 public:
  void DisplayStar() {}
};
class RemoveAdsPopUp : public PopUpProperties {};
// The cross-promotion list inside the result popup.
class MoreGamePanel : public Component {
 public:
  void Open() {}
  void Close() {}
};
class ShopPanel : public PopUpProperties {
 public:
  GameObject* btnRemoveAds = nullptr;
};

}  // namespace wrapple
