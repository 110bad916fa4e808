/*
 * Steps rigid bodies through engine frames and compares speeds, positions and spin with values
 * worked out by hand. Tests set up a body with Body, queue forces or torques on it, then call
 * Steps; nothing queued shows in the velocity until a step has run. Constraints, kinematic and
 * disabled bodies, inertia and unusable input are checked the same way, with warnings read from
 * the trace that the engine writes to.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// Must equal the frame time passed in Steps, as the expected values are computed from it.
constexpr float kDt = 0.02f;

class RigidbodyTest : public ::testing::Test {
 protected:
  Rigidbody* Body(Vector3 position = {}, bool gravity = false) {
    GameObject* o = engine.CreateGameObject("body");
    o->transform().SetLocalPosition(position);
    auto* body = o->AddComponent<Rigidbody>();
    body->useGravity = gravity;
    // Without this, drag would slow the spin and the expected angular speeds would no longer be
    // exact.
    body->angularDrag = 0;
    return body;
  }
  void Steps(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02);  // one physics step each
  }

  testing::TraceCapture trace;
  Engine engine{[this] {
    EngineOptions o;
    o.trace = &trace;
    return o;
  }()};
};

TEST_F(RigidbodyTest, ForceModesScaleByMassAndStep) {
  // Force and Impulse divide by the mass, while Force and Acceleration are multiplied by the step:
  // the speeds are 0.1, 0.2, 5 and 10.
  struct {
    ForceMode mode;
    float expectedSpeed;  // after one step, for 10 units on a body of mass 2
  } cases[] = {
      {ForceMode::Force, 10 / 2.0f * kDt},
      {ForceMode::Acceleration, 10 * kDt},
      {ForceMode::Impulse, 10 / 2.0f},
      {ForceMode::VelocityChange, 10},
  };
  for (auto c : cases) {
    Rigidbody* body = Body();
    body->mass = 2;
    body->AddForce({10, 0, 0}, c.mode);
    EXPECT_EQ(body->velocity, Vector3::zero()) << "forces wait for the step";
    Steps();
    EXPECT_NEAR(body->velocity.x, c.expectedSpeed, 1e-5f) << static_cast<int>(c.mode);
    // Semi-implicit: the new speed moves the body in the same step.
    EXPECT_NEAR(body->transform().position().x, c.expectedSpeed * kDt, 1e-6f);
    Steps();
    EXPECT_NEAR(body->velocity.x, c.expectedSpeed, 1e-5f) << "a force acts for one step only";
    // Every case creates its body at the same place, so the previous one is removed first.
    engine.DestroyImmediate(&body->gameObject());
  }
}

TEST_F(RigidbodyTest, GravityPullsDownUnlessKinematicOrFrozen) {
  Rigidbody* falling = Body({0, 0}, true);
  Rigidbody* kinematic = Body({1, 0}, true);
  kinematic->isKinematic = true;
  kinematic->AddForce({0, 100, 0}, ForceMode::VelocityChange);
  Rigidbody* frozen = Body({2, 0}, true);
  frozen->constraints = RigidbodyConstraints::FreezePositionY;
  frozen->AddForce({3, 0, 0}, ForceMode::VelocityChange);
  Steps(3);
  // Three semi-implicit steps: y = -g dt^2 (1 + 2 + 3).
  EXPECT_NEAR(falling->velocity.y, -9.81f * 3 * kDt, 1e-5f);
  // The drop is 9.81 * 0.0004 * 6 = 0.0235. Moving before updating the speed would sum 0 + 1 + 2
  // instead and give half of that.
  EXPECT_NEAR(falling->transform().position().y, -9.81f * kDt * kDt * 6, 1e-5f);
  EXPECT_EQ(kinematic->transform().position(), (Vector3{1, 0, 0}));
  EXPECT_EQ(kinematic->velocity, Vector3::zero());
  EXPECT_EQ(frozen->transform().position().y, 0);
  EXPECT_NEAR(frozen->transform().position().x, 2 + 3 * 3 * kDt, 1e-5f);
  // A kinematic body drops what was added while it was kinematic.
  kinematic->isKinematic = false;
  // With gravity off, any speed after the next step could only come from the force added earlier.
  kinematic->useGravity = false;
  Steps();
  EXPECT_EQ(kinematic->velocity, Vector3::zero());
}

TEST_F(RigidbodyTest, ForceOffCentreTurnsTheBody) {
  Rigidbody* body = Body();
  body->gameObject().AddComponent<BoxCollider>();  // unit cube: inertia about z is 1/6
  // The impulse acts 1 to the right of the centre, so the torque impulse is 1 * 10 about z, and
  // dividing by 1/6 gives 60 rad/s. The linear speed is the same as for a push through the centre.
  body->AddForceAtPosition({0, 10, 0}, {1, 0, 0}, ForceMode::Impulse);
  Steps();
  EXPECT_NEAR(body->velocity.y, 10, 1e-4f);
  EXPECT_NEAR(body->angularVelocity.z, 60, 1e-3f);
  // Turned counter-clockwise by 60 rad/s for one step.
  Vector3 x = body->transform().rotation() * Vector3{1, 0, 0};
  // One step turns the body by 60 * 0.02 = 1.2 rad; remainder brings the angle into the range
  // atan2 returns.
  EXPECT_NEAR(std::atan2(x.y, x.x), std::remainder(60 * kDt, 6.2831853f), 1e-4f);
  Vector3 p = body->worldCenterOfMass() + Vector3{0, 1, 0};
  // A point's velocity is the linear part plus spin cross offset: (0, 0, 60) x (0, 1, 0) = (-60,
  // 0, 0), added to (0, 10, 0).
  Vector3 v = body->GetPointVelocity(p);
  EXPECT_NEAR(v.x, -60, 1e-3f);
  EXPECT_NEAR(v.y, 10, 1e-3f);

  // The body is still spinning at 60 rad/s here, so the freeze must stop existing spin as well as
  // ignore the new torque.
  body->constraints = RigidbodyConstraints::FreezeRotationZ;
  body->AddTorque({0, 0, 5}, ForceMode::VelocityChange);
  Steps();
  EXPECT_EQ(body->angularVelocity.z, 0);
}

TEST_F(RigidbodyTest, InertiaFollowsTheColliderSizeAndScale) {
  Rigidbody* body = Body();
  body->mass = 3;
  auto* box = body->gameObject().AddComponent<BoxCollider>();
  box->SetSize({2, 1, 1});
  // Size times scale gives a 2 by 4 by 1 box, so with mass 3 the inertia is 5 about z and 4.25
  // about x.
  body->transform().SetLocalScale({1, 4, 1});
  Vector3 inertia = body->inertiaTensor();
  EXPECT_NEAR(inertia.z, 3 * (4 + 16) / 12.0f, 1e-5f);
  EXPECT_NEAR(inertia.x, 3 * (16 + 1) / 12.0f, 1e-5f);
  // A tensor set by hand replaces the one from the collider: 4 / 2 gives 2 rad/s, where 5 would
  // give 0.8.
  body->SetInertiaTensor({1, 1, 2});
  body->AddTorque({0, 0, 4}, ForceMode::Impulse);
  Steps();
  EXPECT_NEAR(body->angularVelocity.z, 2, 1e-5f);
}

TEST_F(RigidbodyTest, BadMassIsReportedOnceAndTreatedAsOne) {
  Rigidbody* body = Body();
  body->mass = 0;
  body->AddForce({1, 0, 0}, ForceMode::Impulse);
  body->AddForce({1, 0, 0}, ForceMode::Impulse);
  Steps();
  // Two unit impulses on a mass taken as 1 give 2, and the warning appears once although the mass
  // was used repeatedly.
  EXPECT_NEAR(body->velocity.x, 2, 1e-6f);
  EXPECT_EQ(trace.OfType("log").size(), 1u);
  EXPECT_TRUE(trace.HasLogContaining("mass 0"));
  // A NaN force must be dropped before it is added, since it would turn the velocity into NaN for
  // good.
  body->AddForce({std::nanf(""), 0, 0});
  Steps();
  EXPECT_NEAR(body->velocity.x, 2, 1e-6f);
  EXPECT_TRUE(trace.HasLogContaining("not a number"));
}

TEST_F(RigidbodyTest, SwitchedOffBodiesStandStill) {
  Rigidbody* body = Body({0, 0}, true);
  // Gravity is on, so staying at the origin shows that the disabled body is skipped altogether.
  body->SetEnabled(false);
  Steps(2);
  EXPECT_EQ(body->transform().position(), Vector3::zero());
  EXPECT_FALSE(body->simulated());
  body->SetEnabled(true);
  Steps();
  EXPECT_LT(body->transform().position().y, 0);
}

}  // namespace
}  // namespace wrapple
