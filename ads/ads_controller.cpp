#include "ads/ads_controller.h"

#include "engine/engine.h"

namespace wrapple {

namespace {
void TraceAd(const std::string& op,
             nlohmann::ordered_json extra = nlohmann::ordered_json::object()) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  nlohmann::ordered_json fields = {{"op", op}};
  fields.update(extra);
  engine->Trace("ad", fields);
}
}  // namespace

Ref<AdsController> AdsController::instance;

void AdsController::ShowBanner() {
  TraceAd("show_banner");
}
void AdsController::HideBanner() {
  TraceAd("hide_banner");
}
void AdsController::ShowNativeAdsCenterd() {
  TraceAd("show_mrec", {{"position", "center"}});
}
void AdsController::ShowNativeAdsBottom() {
  TraceAd("show_mrec", {{"position", "bottom"}});
}
void AdsController::HideNativeAds() {
  TraceAd("hide_mrec");
}

void AdsController::ShowVideo(std::function<void()> /*reward*/, const std::string& placement) {
  TraceAd("show_video", {{"placement", placement}, {"ready", false}});
}

AppOpenAdManager& AppOpenAdManager::Instance() {
  static AppOpenAdManager manager;
  return manager;
}

void AppOpenAdManager::ShowAdIfAvailable() {
  TraceAd("show_app_open", {{"ready", false}});
}

}  // namespace wrapple
