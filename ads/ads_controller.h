#pragma once

#include <functional>
#include <string>

#include "engine/object.h"

namespace wrapple {

// The ad controller. Only the calls the game makes exist so far. No ad network is connected:
// each call writes an `ad` trace record with its operation, so the headless runner shows what
// the game asked for, and nothing is ever shown or granted.
class AdsController : public Component {
 public:
  static Ref<AdsController> instance;

  static void ShowBanner();
  static void HideBanner();
  // The medium rectangle: in the middle of the screen, at its bottom, or hidden.
  static void ShowNativeAdsCenterd();
  static void ShowNativeAdsBottom();
  static void HideNativeAds();
  // Shows a rewarded video and runs `reward` once it was watched to the end. With no ad
  // network connected no video is ever ready, so nothing is granted.
  static void ShowVideo(std::function<void()> reward, const std::string& placement);
};

// The app-open ad launcher.
class AppOpenAdManager {
 public:
  static AppOpenAdManager& Instance();
  // Shows an app-open ad when one is loaded; nothing otherwise, and nobody waits for it.
  void ShowAdIfAvailable();
};

}  // namespace wrapple
