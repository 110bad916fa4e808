#pragma once

#include <string>

namespace wrapple {

// The game's analytics and attribution events. The event vocabulary and its services are not
// connected yet: these are the call sites the game already makes, and they send nothing.
class EventController {
 public:
  static void FLOW_FIRST_OPEN(const std::string& /*value*/) {}
};

}  // namespace wrapple
