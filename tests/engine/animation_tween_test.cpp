/*
 * Checks a Tween that swings an object's rotation between two angles. MakePendulum builds one from
 * -30 to 30 degrees with one second per direction, Run steps the engine, and the tests compare the
 * reported angle, and in places the transform's rotation, at chosen times. Pausing, the owner's
 * hold and stopped game time must each keep the angle where it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/engine.h"

namespace wrapple {
namespace {

// The z angle of a rotation about z only, in degrees.
float AngleZ(const Quaternion& q) {
  // A turn by a about z has z = sin(a/2) and w = cos(a/2), so atan2 gives half the angle.
  return 2.0f * std::atan2(q.z, q.w) * 180.0f / kPi;
}

class TweenTest : public ::testing::Test {
 protected:
  Tween* MakePendulum(Ease ease, bool autoPlay = true) {
    // The scope stays open until the function returns, so the tween is set up with these values
    // and not with its defaults.
    Engine::BuildScope scope(engine);
    Tween* t = engine.CreateGameObject("pendulum")->AddComponent<Tween>();
    t->fromAngle = -30;
    t->toAngle = 30;
    t->duration = 1;
    t->ease = ease;
    t->autoPlay = autoPlay;
    return t;
  }
  void Run(double seconds, double dt = 0.25) {
    for (double t = 0; t < seconds - 1e-9; t += dt) engine.Frame(dt);
  }
  Engine engine{EngineOptions{}};
};

struct SwingCase {
  const char* name;
  Ease ease;
  std::vector<std::pair<double, float>> angleAt;  // seconds since start -> degrees
};
void PrintTo(const SwingCase& c, std::ostream* os) {
  *os << c.name;
}

class TweenSwingTest : public TweenTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(TweenSwingTest, SwingsThereAndBackWithItsEase) {
  Tween* t = MakePendulum(GetParam().ease);
  EXPECT_FLOAT_EQ(t->angle(), -30);
  double now = 0;
  for (auto [at, angle] : GetParam().angleAt) {
    // Steps on from the previous sample, as the times in a case count from the start of the swing.
    Run(at - now);
    now = at;
    EXPECT_NEAR(t->angle(), angle, 1e-3) << "at " << at;
    EXPECT_NEAR(AngleZ(t->transform().localRotation()), angle, 1e-3) << "at " << at;
  }
}

// A whole swing takes 2 s. InOutSine at a quarter of the way is 0.5 * (1 - cos 45°), about 0.146,
// so the angle is about -21.2, both at 0.25 going out and at 1.75 coming back.
INSTANTIATE_TEST_SUITE_P(
    Eases, TweenSwingTest,
    ::testing::Values(
        SwingCase{
            "Linear",
            Ease::Linear,
            {{0.25, -15}, {0.5, 0}, {1.0, 30}, {1.25, 15}, {2.0, -30}, {2.25, -15}, {3.0, 30}}},
        // Slow at both ends, the same way there and back.
        SwingCase{"InOutSine",
                  Ease::InOutSine,
                  {{0.25, -30 + 60 * 0.5f * (1 - std::sqrt(0.5f))},
                   {0.5, 0},
                   {1.75, -30 + 60 * 0.5f * (1 - std::sqrt(0.5f))},
                   {2.0, -30}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, TogglePauseHoldsTheSwingAndResumesWhereItStopped) {
  Tween* t = MakePendulum(Ease::Linear);
  Run(0.25);
  t->TogglePause();
  EXPECT_TRUE(t->paused());
  Run(2.0);
  EXPECT_FLOAT_EQ(t->angle(), -15);
  t->TogglePause();
  EXPECT_FALSE(t->paused());
  Run(0.25);
  EXPECT_FLOAT_EQ(t->angle(), 0);

  // Play runs a paused swing and leaves a running one alone.
  t->TogglePause();
  // The second call must neither pause nor rewind: the swing stood at 0 degrees after half a
  // second and reaches 30 after another half.
  t->Play();
  t->Play();
  Run(0.5);
  EXPECT_FLOAT_EQ(t->angle(), 30);
}

// The owner's freeze holds the swing whatever its pause says; the toggles still count for when
// the freeze lifts.
TEST_F(TweenTest, HoldsWhileItsOwnerSaysSo) {
  Tween* t = MakePendulum(Ease::Linear);
  bool frozen = false;
  // The function is asked again as time goes on, so changing the captured flag is enough to freeze
  // and release the swing.
  t->holdWhile = [&frozen] { return frozen; };
  Run(0.25);
  frozen = true;
  Run(1.0);
  EXPECT_FLOAT_EQ(t->angle(), -15);
  t->Play();
  // Two toggles cancel out, so the swing runs on from -15 when released, and the frozen time is
  // not made up.
  t->TogglePause();
  t->TogglePause();
  Run(1.0);
  EXPECT_FLOAT_EQ(t->angle(), -15);
  frozen = false;
  Run(0.25);
  EXPECT_FLOAT_EQ(t->angle(), 0);
}

TEST_F(TweenTest, WithoutAutoPlayItWaitsAtTheStartForPlay) {
  Tween* t = MakePendulum(Ease::Linear, false);
  EXPECT_TRUE(t->paused());
  // The start angle is already on the transform before any frame or Play.
  EXPECT_NEAR(AngleZ(t->transform().localRotation()), -30, 1e-3);
  Run(1.0);
  EXPECT_FLOAT_EQ(t->angle(), -30);
  t->Play();
  Run(0.5);
  EXPECT_FLOAT_EQ(t->angle(), 0);
}

TEST_F(TweenTest, StandsStillWhileGameTimeIsStopped) {
  Tween* t = MakePendulum(Ease::Linear);
  Run(0.25);
  engine.time().timeScale = 0;
  Run(1.0);
  EXPECT_FLOAT_EQ(t->angle(), -15);
}

}  // namespace
}  // namespace wrapple
