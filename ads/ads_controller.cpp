#include "ads/ads_controller.h"

namespace wrapple {

Ref<AdsController> AdsController::instance;

void AdsController::HideNativeAds() {}

}  // namespace wrapple
