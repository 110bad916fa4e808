/*
 * Reads the clocks: WallClock adds its offset to a real or simulated time, while the Time
 * functions keep no state and go through TimeState.
 */
#include "engine/time.h"

#include <chrono>

#include "engine/engine.h"

namespace wrapple {

double WallClock::Now(double unscaledTime) const {
  // Zero is a valid simulated start; a start of 1000, unscaledTime 5 and offset 60 give 1065.
  if (simulatedStart_ >= 0) return simulatedStart_ + unscaledTime + offset_;
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count() + offset_;
}

namespace Time {
namespace {
TimeState& state() {
  return Engine::Current().time();
}
}  // namespace

double deltaTime() {
  return state().deltaTime;
}
double unscaledDeltaTime() {
  return state().unscaledDeltaTime;
}
double fixedDeltaTime() {
  return TimeState::kFixedDeltaTime;
}
double time() {
  // Inside a fixed step, callers get the physics clock instead of the frame's.
  return state().inFixedStep ? state().fixedTime : state().time;
}
double unscaledTime() {
  return state().unscaledTime;
}
double realtimeSinceStartup() {
  return state().unscaledTime;
}
double timeScale() {
  return state().timeScale;
}
void SetTimeScale(double scale) {
  state().timeScale = scale < 0 ? 0 : scale;
}
std::int64_t frameCount() {
  return state().frameCount;
}
}  // namespace Time

}  // namespace wrapple
