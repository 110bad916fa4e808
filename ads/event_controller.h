#pragma once

#include <functional>
#include <string>

#include "engine/ad_service.h"

namespace wrapple {

// The game's analytics and attribution events. The event vocabulary and its services are not
// connected yet: these are the call sites the game already makes, and they send nothing.
class EventController {
 public:
  // Until the services are connected a call only tells this listener, when one is set, its
  // name and argument, so that the moments the game reports things can be checked already.
  static inline std::function<void(const std::string& name, const std::string& value)> onCall;

  static void FLOW_FIRST_OPEN(const std::string& value) { Called("FLOW_FIRST_OPEN", value); }
  static void PLAY_LEVEL_EVENT(int level) { Called("PLAY_LEVEL_EVENT", level); }
  static void FOLLOW_BUTTON_GAMEPLAY(const std::string& button) {
    Called("FOLLOW_BUTTON_GAMEPLAY", button);
  }
  static void FOLLOW_BUTTON_MAIN(const std::string& button) {
    Called("FOLLOW_BUTTON_MAIN", button);
  }
  static void AB_HINT(int count) { Called("AB_HINT", count); }
  static void AF_LEVEL_ACHIEVED() { Called("AF_LEVEL_ACHIEVED", ""); }
  static void WIN_LEVEL_EVENT(int level) { Called("WIN_LEVEL_EVENT", level); }
  static void LOSE_LEVEL_EVENT(int level) { Called("LOSE_LEVEL_EVENT", level); }
  static void AF_VIDEO_AD_ELIGIBLE() { Called("AF_VIDEO_AD_ELIGIBLE", ""); }
  static void REMOVE_ADS_FUNTION() { Called("REMOVE_ADS_FUNTION", ""); }
  static void MORE_GAME() { Called("MORE_GAME", ""); }

  // The ad steps.
  static void AF_INTERS_AD_ELIGIBLE() { Called("AF_INTERS_AD_ELIGIBLE", ""); }
  static void AF_INTERS_API_CALLED() { Called("AF_INTERS_API_CALLED", ""); }
  static void AF_INTERS_DISPLAYED() { Called("AF_INTERS_DISPLAYED", ""); }
  static void SUM_INTER_ALL_GAME() { Called("SUM_INTER_ALL_GAME", ""); }
  static void AB_INTER(int count) { Called("AB_INTER", count); }
  static void SHOW_INTER_ATTRIBUTION(int count) { Called("SHOW_INTER_ATTRIBUTION", count); }
  static void AF_VIDEO_API_CALLED() { Called("AF_VIDEO_API_CALLED", ""); }
  static void AF_VIDEO_DISPLAYED() { Called("AF_VIDEO_DISPLAYED", ""); }
  static void SUM_VIDEO_SHOW_NAME(const std::string& placement) {
    Called("SUM_VIDEO_SHOW_NAME", placement);
  }
  static void SKIP_LEVEL_NAME(int level) { Called("SKIP_LEVEL_NAME", level); }
  static void HINT_LEVEL_NAME(int level) { Called("HINT_LEVEL_NAME", level); }
  static void SHOW_VIDEO_ATTRIBUTION(int count) { Called("SHOW_VIDEO_ATTRIBUTION", count); }
  static void OnAdRevenuePaidEvent(const std::string& /*adUnitId*/, const AdInfo& info) {
    Called("OnAdRevenuePaidEvent", info.networkName + "|" + info.adUnitIdentifier + "|" +
                                       info.adFormat + "|" + std::to_string(info.revenue));
  }

 private:
  static void Called(const char* name, const std::string& value) {
    if (onCall) onCall(name, value);
  }
  static void Called(const char* name, int value) {
    if (onCall) onCall(name, std::to_string(value));
  }
};

}  // namespace wrapple
