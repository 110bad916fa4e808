#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace wrapple {

class RopeBase;
class SpriteRenderer;

// Where a deadly touch landed: a red glow on the spot that pulses a few times and then stays
// faintly, while the part that touched (the hand or the arm) pulses red with it. In game time,
// so it keeps step with the result that follows.
class LoseFlash : public Component {
 public:
  static constexpr float kPulse = 0.3f;    // seconds of one pulse
  static constexpr int kPulses = 4;        // then it settles
  static constexpr float kSettled = 0.4f;  // how red it stays

  SpriteRenderer* glow = nullptr;
  float glowSize = 0.9f;  // world units across at the brightest

  // Starts at `at`; `hand` or `arm` is the part that touched (either may be empty).
  void Flash(Vector3 at, SpriteRenderer* hand, RopeBase* arm);
  // How red it is `seconds` into the flash, 0..1.
  static float Intensity(float seconds);

  void Update() override;

 private:
  void Apply();
  float time_ = 0;
  Ref<SpriteRenderer> hand_;
  Ref<RopeBase> arm_;
  Color handColor_;
  Color armColor_;
};

}  // namespace wrapple
