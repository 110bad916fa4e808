#include "ui/rating_manager.h"

#include "ads/ads_controller.h"
#include "engine/engine.h"
#include "game/game_controller.h"

namespace wrapple {

void RatingManager::Configure(const nlohmann::json& values) {
  Config::Read(values, "RatingManager", "linkStore", linkStore);
  Config::Read(values, "RatingManager", "appId", appId);
}

void RatingManager::DisplayStar() {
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
    GameController* game = GameController::instance.get();
    if (game && game->levelThanksText)
      game->levelThanksText->SetActive(true);
    else
      Debug::LogError("=====The game scene has no thank-you message to show=====");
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
