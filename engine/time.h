#pragma once

#include <cstdint>

namespace wrapple {

// The engine's clocks for the current frame.
struct TimeState {
  static constexpr double kFixedDeltaTime = 0.02;

  double deltaTime = 0;          // scaled frame time (the fixed step inside FixedUpdate)
  double unscaledDeltaTime = 0;  // real frame time
  double timeScale = 1;          // 0 freezes game time (a full-screen ad is showing)
  double time = 0;               // scaled seconds since launch
  double unscaledTime = 0;       // real seconds since launch
  double fixedTime = 0;          // scaled seconds of the physics steps taken
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
  double fixedAccumulator = 0;
};

// Seconds since the Unix epoch of the player's wall clock. The game reads the system clock; the
// headless runner starts it at a fixed date and moves it with simulated time, and tests may
// move it forward (a player changing the device clock, or time passing while away).
class WallClock {
 public:
  // `simulatedStart` < 0 reads the system clock.
  explicit WallClock(double simulatedStart = -1) : simulatedStart_(simulatedStart) {}
  double Now(double unscaledTime) const;
  void Advance(double seconds) { offset_ += seconds; }

 private:
  double simulatedStart_;
  double offset_ = 0;
};

// Static view of the running engine's clocks for game code.
namespace Time {
double deltaTime();
double unscaledDeltaTime();
double fixedDeltaTime();
double time();
double unscaledTime();
double realtimeSinceStartup();
double timeScale();
void SetTimeScale(double scale);
std::int64_t frameCount();
}  // namespace Time

}  // namespace wrapple
