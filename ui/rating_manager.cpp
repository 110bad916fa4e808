/*
 * Keeps the chosen number of stars and acts on it when the player confirms. While the popup is on,
 * a native ad at the bottom takes the banner's place, and switching it off by any route brings the
 * banner back.
 */
#include "ui/rating_manager.h"

#include "ads/ads_controller.h"
#include "engine/engine.h"
#include "ui/ui_properties.h"

namespace wrapple {

void RatingManager::Configure(const nlohmann::json& values) {
  Config::Read(values, "RatingManager", "linkStore", linkStore);
  Config::Read(values, "RatingManager", "appId", appId);
}

void RatingManager::DisplayStar() {
  // A choice of 3 lights indexes 0, 1 and 2.
  for (int i = 0; i < static_cast<int>(lstStar.size()); ++i)
    if (lstStar[i]) lstStar[i]->SetActive(i < starSlect);
}

void RatingManager::BtnSlectStar(int type) {
  starSlect = type;
  DisplayStar();
}

void RatingManager::BtnConfirmRate() {
  if (starSlect == 5) {
    engine().application().OpenURL(linkStore + appId);
  } else {
    // Anything but five lands here, including 0 when no star was pressed.
    if (UIProperties* scene = UIProperties::OfScene(engine()))
      scene->ThankForRating();
    else
      UIProperties::ReportNoThanks();
  }
  gameObject().SetActive(false);
}

void RatingManager::OnEnable() {
  PopUpProperties::OnEnable();
  AdsController::ShowNativeAdsBottom();
  AdsController::HideBanner();
}

void RatingManager::OnDisable() {
  PopUpProperties::OnDisable();
  AdsController::HideNativeAds();
  AdsController::ShowBanner();
}

}  // namespace wrapple
