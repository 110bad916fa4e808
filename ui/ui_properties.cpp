/*
 * Shows the scene's popups on demand and raises the no-network warning. The Show methods hand
 * their own field and a template path to Create, which reaches Instantiate only while that field
 * is null. When creation fails the field stays null, so that call shows nothing and the next one
 * tries again.
 */
#include "ui/ui_properties.h"

#include "ads/ads_controller.h"
#include "data/data_param.h"
#include "engine/check.h"
#include "engine/engine.h"
#include "ui/later_popups.h"
#include "ui/warning_internet_panel.h"

namespace wrapple {

void UIProperties::ReportNoThanks() {
  Debug::LogError("=====The game scene has no thank-you message to show=====");
}

void UIProperties::ShowScreenAds() {
  AdsController::ShowNativeAdsCenterd();
  AdsController::ShowBanner();
}

// The lookup is by base type, so it finds whichever derived controller the scene has, and virtual
// calls on it reach that scene's overrides.
UIProperties* UIProperties::OfScene(Engine& engine) {
  return engine.FindObjectOfType<UIProperties>();
}

PopUpProperties* UIProperties::Instantiate(const std::string& path) {
  GameObject* object = engine().Instantiate(path, parentPopUp);
  WRAPPLE_BAD_DATA_IF(!object, Error, "=====No popup template at " + path + "=====", nullptr);
  auto* popup = object->GetComponent<PopUpProperties>();
  if (!popup) {
    Debug::LogError("=====Template " + path + " is not a popup=====");
    // The object already exists under parentPopUp, so it must be removed before giving up.
    engine().Destroy(object);
    return nullptr;
  }
  // Created last under the parent, so it draws above the popups made before it.
  object->transform().SetAsLastSibling();
  popup->SetRect();
  return popup;
}

void UIProperties::ShowSelectLevel() {
  if (auto* p = Create(selectLevel, "SelectLevel_0")) p->OpenMe();
}

void UIProperties::ShowRemoveAdsPanel() {
  if (auto* p = Create(removeAdsPopup, "RemoveAdsPopUp_0")) p->OpenMe();
}

void UIProperties::ShowSettingPanel() {
  if (auto* p = Create(settingPanel, "SettingPopUp_0")) p->OpenMe();
}

void UIProperties::ShowWarningInternetPanel() {
  if (auto* p = Create(warningInternetPanel, "WarningInterNetPanel_0")) {
    p->OpenMe();
    // Instantiate does this only at creation; a cached warning may have newer popups after it.
    p->transform().SetAsLastSibling();  // above every other popup
  }
}

// The name counts only while introPanel is null; afterwards the cached panel is reopened whatever
// name is passed.
void UIProperties::ShowIntroPanel(const std::string& name) {
  if (auto* p = Create(introPanel, name)) p->OpenMe();
}

void UIProperties::ShowShopPanel() {
  // Only prepares the shop; its button opens it.
  if (auto* p = Create(shopPanel, "ShopPanel_0")) p->gameObject().SetActive(false);
}

void UIProperties::ShowRatePanel() {
  if (auto* p = Create(ratePanel, "Ratingpanel_0")) {
    p->OpenMe();
    p->DisplayStar();
  }
}

bool UIProperties::CheckInterNet() const {
  return !engine().application().internetReachable();
}

void UIProperties::ActiveRunTimeWarningInternet() {
  // The network is asked about only when the switch is on.
  if (DataParam::warningInternetRunTime && CheckInterNet()) ShowWarningInternetPanel();
}

}  // namespace wrapple
