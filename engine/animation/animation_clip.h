#pragma once

#include <string>
#include <vector>

#include "engine/animation/float_curve.h"

namespace wrapple {

// A call by name at a moment of a clip ("EndEvent" when a popup's closing is over).
struct AnimationEvent {
  double time = 0;
  std::string operation;
};

// A curve that drives one property of the animated object. Built-in properties act on its
// transform: "position.x", "position.y" (local), "scale" (x and y together), "scale.x",
// "scale.y", "rotation" (degrees about z). Any other name is a property that a component of the
// object registers ("alpha").
struct PropertyCurve {
  std::string property;
  FloatCurve curve;
};

// What an animator state plays: a timeline with events and property curves.
struct AnimationClip {
  double duration = 0;
  bool loop = false;
  std::vector<AnimationEvent> events;
  std::vector<PropertyCurve> curves;
};

}  // namespace wrapple
