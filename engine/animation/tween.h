#pragma once

#include <functional>

#include "engine/animation/ease.h"
#include "engine/object.h"

namespace wrapple {

// Swings its object's local rotation about z from one angle to the other and back, without end
// (a pendulum), in game time.
class Tween : public Component {
 public:
  float fromAngle = 0;  // degrees
  float toAngle = 0;
  float duration = 1;  // seconds for one way
  Ease ease = Ease::InOutSine;
  bool autoPlay = true;  // otherwise it waits paused at `fromAngle` for Play()
  // While this answers true the swing stands where it is, paused or not: the owner's freeze.
  std::function<bool()> holdWhile;

  // Runs it, from where it stands.
  void Play();
  void TogglePause();
  bool paused() const { return paused_; }
  float angle() const;

  void Awake() override;
  void Update() override;

 private:
  void ApplyAngle();

  double elapsed_ = 0;  // inside one swing there and back
  bool paused_ = false;
};

}  // namespace wrapple
