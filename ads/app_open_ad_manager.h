#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/object.h"
#include "engine/services/app_open_ad_service.h"

namespace wrapple {

// Holds the configured ad units of the app-open ad's three tiers and shows an app-open ad when
// the game comes back to the foreground. One is registered per process and lives across scenes.
class AppOpenAdLauncher : public Component {
 public:
  static Ref<AppOpenAdLauncher> instance;

  // Configured.
  std::string ID1_ANDROID;
  std::string ID2_ANDROID;
  std::string ID3_ANDROID;
  std::string ID1_IOS;
  std::string ID2_IOS;
  std::string ID3_IOS;

  // Reads the ad units from the "AppOpenAdLauncher" configuration.
  void Configure(const nlohmann::json& values);

  void Awake() override;
  void OnApplicationPause(bool pause) override;
};

// Loads the app-open ad down a ladder of three ad units, keeps it usable for less than four
// hours after it loaded, and shows it when asked: at the first menu start of a launch and on
// every return to the foreground that is not the end of one of the ad controller's own ads.
class AppOpenAdManager {
 public:
  static constexpr double kFreshSeconds = 4 * 60 * 60;

  std::string ID_TIER_1 = "TIER_1_HERE";
  std::string ID_TIER_2 = "TIER_2_HERE";
  std::string ID_TIER_3 = "TIER_3_HERE";
  std::shared_ptr<AppOpenAd> ad;
  double loadTime = 0;  // wall-clock seconds since the epoch (UTC) when `ad` finished loading
  bool isShowingAd = false;
  // An app-open ad may show on a return to the foreground.
  static bool ConfigResumeApp;
  // Set while a full-screen ad of the ad controller is on screen, so that coming back from it
  // does not count as a return to the game.
  static bool ResumeFromAds;
  int tierIndex = 1;  // the tier to load next, 1 to 3

  // The manager, made on first use.
  static AppOpenAdManager& Instance();
  // A fresh process: no manager, the switches at their launch values.
  static void ResetForLaunch();

  bool IsAdAvailable() const;
  // Takes the launcher's ad units and loads from the current tier.
  void LoadAd();
  // One load of the current tier; a failure goes on to the next tier at once.
  void LoadAOA();
  // Shows the loaded ad when every condition holds; nothing otherwise, and nobody waits.
  void ShowAdIfAvailable();

 private:
  static std::shared_ptr<AppOpenAdManager> instance;
};

}  // namespace wrapple
