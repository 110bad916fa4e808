#pragma once

#include <functional>
#include <string>

#include "engine/object.h"

namespace wrapple {

// The ad controller. Only the calls the game already makes exist so far; with no ad service
// connected they do nothing.
class AdsController : public Component {
 public:
  static Ref<AdsController> instance;

  // Hides the medium rectangle.
  static void HideNativeAds();
  static void ShowNativeAdsCenterd() {}
  static void ShowBanner() {}
  static void HideBanner() {}
  // Shows a rewarded video and runs `reward` once it was watched to the end. With no ad
  // network connected no video is ever ready, so nothing is granted.
  static void ShowVideo(std::function<void()> /*reward*/, const std::string& /*placement*/) {}
};

}  // namespace wrapple
