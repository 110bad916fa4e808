#pragma once

#include <string>

namespace wrapple {

// The game's analytics and attribution events. The event vocabulary and its services are not
// connected yet: these are the call sites the game already makes, and they send nothing.
class EventController {
 public:
  static void FLOW_FIRST_OPEN(const std::string& /*value*/) {}
  static void PLAY_LEVEL_EVENT(int /*level*/) {}
  static void FOLLOW_BUTTON_GAMEPLAY(const std::string& /*button*/) {}
  static void FOLLOW_BUTTON_MAIN(const std::string& /*button*/) {}
  static void AB_HINT(int /*count*/) {}
  static void AF_LEVEL_ACHIEVED() {}
  static void WIN_LEVEL_EVENT(int /*level*/) {}
  static void LOSE_LEVEL_EVENT(int /*level*/) {}
  static void AF_VIDEO_AD_ELIGIBLE() {}
  static void MORE_GAME() {}
};

}  // namespace wrapple
