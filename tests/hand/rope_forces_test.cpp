#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "rope_test_fixture.h"

namespace wrapple::testing {
namespace {

float AngleDeg(Vector3 a, Vector3 b) {
  float c = Vector3::Dot(a, b) / (a.magnitude() * b.magnitude());
  return std::acos(std::clamp(c, -1.0f, 1.0f)) * 180 / kPi;
}

// A weight hanging 2 below its anchor swings by `degrees` in one update while it flies at some
// other velocity; it lands a little outside the circle, so the rope is taut.
TEST_F(RopeTest, AnchoringReplacesTheWeightsVelocityWithItsSwing) {
  struct {
    float degrees;
    bool perpendicular;  // within 5 degrees of perpendicular: turned exactly onto the circle
  } cases[] = {          // The chord of a swing by a degrees meets the rope at 90 - a / 2 degrees.
               {4, true}, {-6, true}, {9, true}, {11, false}, {-11, false}, {20, false}};
  for (auto c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees));
    GameObject* weight = Point("weight", {0, -2, 0});
    auto* body = weight->AddComponent<Rigidbody>();
    body->useGravity = false;
    MakeRope(Point("anchor", {0, 0, 0}), weight,
             [](Rope& r) { r._anchoringMode = AnchoringMode::ByFrontEnd; });
    Frames();
    float a = c.degrees * kPi / 180;
    Vector3 onCircle{2 * std::sin(a), -2 * std::cos(a), 0};
    Vector3 target = onCircle * 1.005f;
    Vector3 flying{0, 5, 0};  // replaced, not added to
    body->velocity = flying;
    weight->transform().SetLocalPosition(target - flying * 0.02f);
    Frames();  // the step lands the weight on the circle; the rope reads its swing
    Frames();  // the next step applies the new velocity
    Vector3 swing = (onCircle - Vector3{0, -2, 0}) / 0.02f;
    Vector3 toAnchor = Vector3{0, 0, 0} - onCircle;
    EXPECT_NEAR(body->velocity.magnitude(), swing.magnitude(), 1e-2f);
    if (c.perpendicular)
      EXPECT_NEAR(AngleDeg(body->velocity, toAnchor), 90, 1e-2f);
    else
      EXPECT_NEAR(AngleDeg(body->velocity, swing), 0, 1e-1f);
    engine.DestroyImmediate(&rope->gameObject());
  }
}

TEST_F(RopeTest, SlackAnchoredRopeLeavesTheWeightAlone) {
  GameObject* weight = Point("weight", {0, -2, 0});
  auto* body = weight->AddComponent<Rigidbody>();
  body->useGravity = false;
  MakeRope(Point("anchor", {0, 0, 0}), weight,
           [](Rope& r) { r._anchoringMode = AnchoringMode::ByFrontEnd; });
  Frames();
  weight->transform().SetLocalPosition({0.5f, -1, 0});  // closer than the kept length
  body->velocity = {1, 0, 0};
  Frames(2);
  ExpectNear(body->velocity, {1, 0, 0});
}

// Records the pulls an object that moves itself receives.
class PullRecorder : public Component, public IRopeInteraction {
 public:
  Vector3 GetPointVelocity(Vector3) override { return {}; }
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) override {
    pulls.push_back({force, position, mode});
  }
  struct Pull {
    Vector3 force, position;
    ForceMode mode;
  };
  std::vector<Pull> pulls;
};

TEST_F(RopeTest, ElasticPullDrawsAWrappedObjectAlongTheBend) {
  for (float modulus : {0.0f, 2.0f}) {
    SCOPED_TRACE(modulus);
    GameObject* box = Box({0, 0, 0});
    auto* recorder = box->AddComponent<PullRecorder>();
    MakeRope(Point("shoulder", {-1.5f, 3, 0}), Point("hand", {3, -1.5f, 0}),
             [&](Rope& r) { r.ElasticModulus = modulus; });
    Bend(rope->_frontPiece.get(), box, {1, 1, 0}, {1, 1, 0});
    Frames();
    if (modulus == 0) {
      EXPECT_TRUE(recorder->pulls.empty());
    } else {
      ASSERT_EQ(recorder->pulls.size(), 1u);  // the ends are never pulled
      Vector3 bend = rope->_frontPiece->BackBandPoint->PositionInWorldSpace;
      Vector3 u1 = Vector3{-1.5f, 3, 0} - bend;
      Vector3 u2 = Vector3{3, -1.5f, 0} - bend;
      Vector3 expected = (u1 / u1.magnitude() + u2 / u2.magnitude()) * modulus;
      ExpectNear(recorder->pulls[0].force, expected);
      ExpectNear(recorder->pulls[0].position, bend);
      EXPECT_EQ(recorder->pulls[0].mode, ForceMode::Impulse);
    }
    engine.DestroyImmediate(&rope->gameObject());
    engine.DestroyImmediate(box);
  }
}

TEST_F(RopeTest, ElasticPullPushesAWrappedRigidBody) {
  GameObject* box = Box({0, 0, 0});
  auto* body = box->AddComponent<Rigidbody>();
  body->useGravity = false;
  MakeRope(Point("shoulder", {-1.5f, 3, 0}), Point("hand", {3, -1.5f, 0}),
           [](Rope& r) { r.ElasticModulus = 1; });
  Bend(rope->_frontPiece.get(), box, {1, 1, 0}, {1, 1, 0});
  Frames(2);
  Vector3 bend = rope->_frontPiece->BackBandPoint->PositionInWorldSpace;
  Vector3 u1 = Vector3{-1.5f, 3, 0} - bend;
  Vector3 u2 = Vector3{3, -1.5f, 0} - bend;
  Vector3 along = u1 / u1.magnitude() + u2 / u2.magnitude();
  EXPECT_GT(body->velocity.magnitude(), 0.1f);
  EXPECT_LT(AngleDeg(body->velocity, along), 1);
  EXPECT_EQ(rope->GetPiecesCount(), 2);
}

}  // namespace
}  // namespace wrapple::testing
