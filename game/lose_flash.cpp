/*
 * Turns the time since a deadly touch into redness. Flash stores the touched part's own colours
 * and restarts the clock, Update advances it, and Apply uses Intensity to set the glow and tint
 * whichever part is still there.
 */
#include "game/lose_flash.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/render/sprite_renderer.h"
#include "hand/rope.h"

namespace wrapple {

namespace {

constexpr Color kHit{1, 0.18f, 0.14f, 1};

Color Mix(Color from, Color to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a};
}

}  // namespace

float LoseFlash::Intensity(float seconds) {
  if (seconds >= kPulse * kPulses) return kSettled;
  // The cosine starts each pulse at full red: 0 s gives 1, and 0.15 s, half a pulse, gives wave 0
  // and so 0.4.
  float wave = 0.5f + 0.5f * std::cos(2 * kPi * seconds / kPulse);
  return kSettled + (1 - kSettled) * wave;
}

void LoseFlash::Flash(Vector3 at, SpriteRenderer* hand, RopeBase* arm) {
  transform().SetPosition({at.x, at.y, transform().position().z});
  time_ = 0;
  hand_ = hand ? MakeRef(hand) : Ref<SpriteRenderer>();
  arm_ = arm ? MakeRef(arm) : Ref<RopeBase>();
  if (hand) handColor_ = hand->color;
  if (arm) armColor_ = arm->armColor;
  gameObject().SetActive(true);
  Apply();
}

void LoseFlash::Update() {
  time_ += static_cast<float>(engine().time().deltaTime);
  Apply();
}

void LoseFlash::Apply() {
  float red = Intensity(time_);
  if (glow) {
    glow->color.a = red;
    float size = glowSize * (0.75f + 0.25f * red);
    glow->size = {size, size};
  }
  // Mixing from the stored colour keeps the red from building up frame by frame; a settled 0.4
  // tints by 0.32.
  if (SpriteRenderer* hand = hand_.get()) hand->color = Mix(handColor_, kHit, red * 0.8f);
  if (RopeBase* arm = arm_.get()) arm->SetArmColor(Mix(armColor_, kHit, red * 0.8f));
}

}  // namespace wrapple
