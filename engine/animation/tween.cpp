#include "engine/animation/tween.h"

#include <cmath>

#include "engine/log.h"
#include "engine/time.h"

namespace wrapple {

void Tween::Play() {
  paused_ = false;
}

void Tween::TogglePause() {
  paused_ = !paused_;
}

float Tween::angle() const {
  if (duration <= 0) return fromAngle;
  double leg = std::floor(elapsed_ / duration);
  float u = static_cast<float>(elapsed_ / duration - leg);
  // The way back runs the way there backwards, ease and all.
  float p = static_cast<long>(leg) % 2 == 0 ? u : 1.0f - u;
  return fromAngle + (toAngle - fromAngle) * ApplyEase(ease, p);
}

void Tween::Awake() {
  paused_ = !autoPlay;
  if (duration <= 0)
    Debug::LogWarning("Tween on '" + gameObject().name + "' has no duration; it stays still");
  ApplyAngle();
}

void Tween::Update() {
  if (paused_ || duration <= 0 || (holdWhile && holdWhile())) return;
  // Kept within one swing there and back, so that long runs lose no precision.
  elapsed_ = std::fmod(elapsed_ + Time::deltaTime(), 2.0 * duration);
  ApplyAngle();
}

void Tween::ApplyAngle() {
  transform().SetLocalRotation(Quaternion::Euler(0, 0, angle()));
}

}  // namespace wrapple
