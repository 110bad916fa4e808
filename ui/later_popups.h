#pragma once

#include "ui/intro_panel.h"
#include "ui/manager_level_mode1.h"
#include "ui/pop_up_properties.h"
#include "ui/rating_manager.h"
#include "ui/setting_popup.h"

namespace wrapple {

// Popups whose screens are still plain panels with a close control: the shop and the
// remove-ads offer. Each keeps its class so that the scene controllers cache and open it as
// they will once the screen is filled in.
class RemoveAdsPopUp : public PopUpProperties {};
class ShopPanel : public PopUpProperties {
 public:
  GameObject* btnRemoveAds = nullptr;
};

}  // namespace wrapple
