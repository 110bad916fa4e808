/*
 * Fades a sprite's opacity up and down between two bounds along a cosine of game time.
 */
#include "game/level_looks.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/render/sprite_renderer.h"

namespace wrapple {

void Shimmer::Update() {
  if (!picture || period <= 0) return;
  time_ = std::fmod(time_ + static_cast<float>(engine().time().deltaTime), period);
  // Runs from 0 at the start to 1 at half a period, so the default opacity goes 0.05, 0.2, 0.05.
  float wave = 0.5f - 0.5f * std::cos(2 * kPi * time_ / period);
  picture->color.a = lowest + (highest - lowest) * wave;
}

}  // namespace wrapple
