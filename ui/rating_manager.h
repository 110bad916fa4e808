#pragma once

#include "ui/pop_up_properties.h"

namespace wrapple {

class Engine;

// The rating popup. Still a plain panel with a close control.
class RatingManager : public PopUpProperties {
 public:
  void DisplayStar() {}
};

void RegisterRatingTemplate(Engine& engine);

}  // namespace wrapple
