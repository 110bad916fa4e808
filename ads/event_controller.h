#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/ad_service.h"
#include "engine/object.h"
#include "engine/services/analytics_service.h"

namespace wrapple {

// One default entry of the remote configuration: its key and its in-app value.
struct RemoteDefaultInfo {
  std::string key;
  std::string value;
};

// The game's reporting vocabulary towards the analytics and attribution services, and the start
// of the analytics service with its remote configuration, which sets the ad switches and the
// interstitial gap once per launch. The names and parameters are what the services' reports
// and A/B tests are built on: they stay letter for letter, "remove_ads_funtion" included.
class EventController : public Component {
 public:
  // The default entries in their fixed order: gap, shop button, native test, internet
  // warning, app-open, MRec, banner.
  std::vector<RemoteDefaultInfo> remoteDefault;
  AnalyticsService* app = nullptr;  // taken when the start-up check succeeds

  // The analytics service is ready; until then every analytics event but "ad_impression" is
  // dropped, not queued.
  static bool metricsInitDone;
  // The zero prefix of the latest level event.
  static std::optional<std::string> nameTempParam;
  // Hears every call of the operations below with its name and argument, whatever the
  // services then do with it: what tests and tools watch for the moments the game reports.
  static inline std::function<void(const std::string& name, const std::string& value)> onCall;

  // Reads `remoteDefault` from the "EventController" configuration.
  void Configure(const nlohmann::json& values);
  void Start() override;
  // False when a default entry has no key or repeats one: the start ends there.
  bool InitRemoteConfig();
  void FetchDataAsync();
  void FetchComplete(RemoteConfig::TaskResult fetchTask);

  // --- analytics events
  static void PLAY_LEVEL_EVENT(int value);
  static void AB_PLAY_LEVEL(int value);
  static void WIN_LEVEL_EVENT(int value);
  static void LOSE_LEVEL_EVENT(int value);
  static void SKIP_LEVEL_NAME(int value);
  static void HINT_LEVEL_NAME(int value);
  static void AB_HINT(int value);
  static void SUM_INTER_ALL_GAME();
  static void AB_INTER(int value);
  static void SUM_VIDEO_SHOW_NAME(const std::string& value);
  static void SUM_OPENADS_ALL_GAME();
  static void REMOVE_ADS_FUNTION();
  static void FLOW_FIRST_OPEN(const std::string& value);
  static void FOLLOW_BUTTON_GAMEPLAY(const std::string& value);
  static void FOLLOW_BUTTON_MAIN(const std::string& value);
  static void MORE_GAME();
  // Paid revenue of any ad format; sent whether or not the service is ready.
  static void OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& info);

  // --- attribution events
  static void AF_INTERS_AD_ELIGIBLE();
  static void AF_INTERS_API_CALLED();
  static void AF_INTERS_DISPLAYED();
  static void AF_VIDEO_AD_ELIGIBLE();
  static void AF_VIDEO_API_CALLED();
  static void AF_VIDEO_DISPLAYED();
  static void AF_LEVEL_ACHIEVED();
  static void SHOW_INTER_ATTRIBUTION(int value);
  static void SHOW_VIDEO_ATTRIBUTION(int value);

  // "00" below 10, "0" below 100, nothing from 100 on.
  static std::string ZeroPrefix(int value);
  // Back to the launch values (a new run of the process).
  static void ResetForLaunch();

 private:
  static void SendAbPlayLevel(int value);
  // Applies positions 0 to 6 from the facility; stops at the first it cannot apply.
  void ApplyRemoteValues(RemoteConfig& remote);
};

}  // namespace wrapple
