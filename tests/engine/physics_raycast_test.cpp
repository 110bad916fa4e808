/*
 * Casts rays at boxes, spheres and meshes placed in a fresh Engine and checks which object is hit,
 * where, and with what normal, distance, triangle number and rigid body. The fixture's helpers
 * create an object and attach its collider; Cast then sends the ray through Physics::Raycast,
 * leaves the result in the shared hit member and returns the object's name. Assertions on hit
 * therefore describe the latest cast only and must come before the next one. Filters by layer,
 * trigger, distance and enabled state are covered too, as are objects moved between casts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// The shapes reach out to x = 44, where neighbouring floats are about 4e-6 apart, so this leaves
// room for a few roundings.
constexpr float kTol = 1e-4f;

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTol) << what;
  EXPECT_NEAR(actual.y, expected.y, kTol) << what;
  EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

// A few shapes in a row along x, each far from the others. Every test runs with and without the
// broad phase: both must give the same answers.
class RaycastTest : public ::testing::TestWithParam<bool> {
 protected:
  // Runs after the engine member is built and before a test adds its first collider, so the whole
  // test uses one setting.
  RaycastTest() { world().useBroadPhase = GetParam(); }

  PhysicsWorld& world() { return engine.GetSystem<PhysicsWorld>(); }

  GameObject* Object(const std::string& name, Vector3 position, float zDegrees = 0,
                     Transform* parent = nullptr) {
    GameObject* o = engine.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalRotation(Quaternion::Euler(0, 0, zDegrees));
    return o;
  }
  BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size, float zDegrees = 0) {
    auto* box = Object(name, position, zDegrees)->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }
  SphereCollider* Sphere(const std::string& name, Vector3 position, float radius) {
    auto* sphere = Object(name, position)->AddComponent<SphereCollider>();
    sphere->SetRadius(radius);
    return sphere;
  }
  // The mesh goes to the collider directly as well as to the filter, so these tests do not depend
  // on the collider fetching it; MeshColliderTakesTheMeshFilterMeshWhenBuilt covers that.
  MeshCollider* MeshObject(const std::string& name, Vector3 position, std::shared_ptr<Mesh> mesh,
                           bool convex = false) {
    GameObject* o = Object(name, position);
    o->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto* collider = o->AddComponent<MeshCollider>();
    collider->SetSharedMesh(mesh);
    collider->convex = convex;
    return collider;
  }
  // Name of the object hit, or "" for none.
  std::string Cast(Vector3 origin, Vector3 direction, float maxDistance = Physics::kInfinity,
                   int mask = Physics::kDefaultRaycastLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    bool found = Physics::Raycast(origin, direction, hit, maxDistance, mask, triggers);
    // A miss has to clear hit.collider: hit still holds the previous cast's result, and a stale
    // collider would fail this check.
    EXPECT_EQ(found, hit.collider != nullptr);
    return found ? hit.gameObject->name : "";
  }

  testing::TraceCapture trace;
  // The engine keeps a pointer to trace, so trace must stay declared above it: members are built
  // in order and destroyed in reverse.
  Engine engine{[this] {
    EngineOptions o;
    o.trace = &trace;
    return o;
  }()};
  RaycastHit hit;
};

// The U-shaped solid: two arms from x 0..1 and 3..4, joined below y 1.
const std::vector<Vector2> kU = {{0, 0}, {4, 0}, {4, 3}, {3, 3}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};

struct RayCase {
  const char* label;
  Vector3 origin, direction;
  const char* object;  // "" for no hit
  Vector3 point, normal;
};

TEST_P(RaycastTest, FirstHitGivesPointNormalAndDistance) {
  Box("box", {0, 0}, {2, 2, 1});
  Box("rotated", {10, 0}, {2, 2, 1}, 45);
  // The child's unit box sits under a parent scaled by 2 in x, so it spans x -1 to 1 around y 10.
  GameObject* parent = Object("parent", {0, 10});
  parent->transform().SetLocalScale({2, 1, 1});
  Object("scaled", {0, 0}, 0, &parent->transform())->AddComponent<BoxCollider>();
  Sphere("circle", {20, 0}, 1);
  MeshObject("mesh", {30, 0}, Mesh::Box({2, 2}));
  MeshObject("u", {40, 0}, Mesh::ExtrudedPolygon(kU));

  const float s = std::sqrt(0.5f);
  // Expected values by hand: the square turned 45 degrees has its left corner sqrt(2) from its
  // centre, so at y 0.5 its edge lies at 10 - (1.4142 - 0.5) = 9.0858. The circle at height 0.6 is
  // sqrt(1 - 0.36) = 0.8 wide to the left, giving 19.2. The ray starting in the U's left arm
  // leaves through the face at x 41 from behind, which does not count, and hits the right arm at x
  // 43.
  const RayCase cases[] = {
      {"box from the left", {-5, 0.5f}, {1, 0}, "box", {-1, 0.5f}, {-1, 0}},
      {"box from above", {0.3f, 5}, {0, -1}, "box", {0.3f, 1}, {0, 1}},
      {"box diagonal", {-3, -2.5f}, {1, 1}, "box", {-1, -0.5f}, {-1, 0}},
      {"rotated box face", {5, 0.5f}, {1, 0}, "rotated", {10 - 1.2929f * s, 0.5f}, {-s, s}},
      {"scaled child", {-5, 10}, {1, 0}, "scaled", {-1, 10}, {-1, 0}},
      {"circle", {15, 0.6f}, {1, 0}, "circle", {19.2f, 0.6f}, {-0.8f, 0.6f}},
      {"mesh", {25, 0.3f}, {1, 0}, "mesh", {29, 0.3f}, {-1, 0}},
      {"into the U's gap, hitting its floor", {42, 5}, {0, -1}, "u", {42, 1}, {0, 1}},
      {"inside the U's left arm, out across the gap", {40.5f, 2}, {1, 0}, "u", {43, 2}, {-1, 0}},
      {"past everything", {-5, 4}, {1, 0}, "", {}, {}},
      {"pointing away", {-5, 0}, {-1, 0}, "", {}, {}},
  };
  for (const RayCase& c : cases) {
    ASSERT_EQ(Cast(c.origin, c.direction), c.object) << c.label;
    if (!*c.object) continue;
    ExpectNear(hit.point, c.point, c.label);
    ExpectNear(hit.normal, c.normal, c.label);
    // Distance is in world units even when the direction is not of unit length: the diagonal ray
    // travels 2.83 along {1, 1}, not 2.
    EXPECT_NEAR(hit.distance, Vector3::Distance(c.origin, c.point), kTol) << c.label;
    EXPECT_EQ(hit.transform, &hit.gameObject->transform());
  }
}

// The triangle number must name the face actually hit, whatever order the tree keeps them in.
TEST_P(RaycastTest, MeshHitNamesTheTriangleHit) {
  auto mesh = Mesh::Circle(1, 64);
  MeshCollider* collider = MeshObject("disc", {0, 0}, mesh);
  for (int i = 0; i < 16; ++i) {
    float a = 0.39f * static_cast<float>(i);
    // Sixteen steps of 0.39 go almost once round the disc. The heights run from -0.2 to 0.2,
    // inside the prism's half depth of 0.5, and each ray stays level while aiming at the axis, so
    // it meets a side face rather than a cap.
    Vector3 from{5 * std::cos(a), 5 * std::sin(a), 0.1f * static_cast<float>(i % 5) - 0.2f};
    ASSERT_EQ(Cast(from, Vector3{0, 0, from.z} - from), "disc");
    ASSERT_GE(hit.triangleIndex, 0);
    const int* t = &mesh->triangles[3 * hit.triangleIndex];
    Vector3 p0 = mesh->vertices[t[0]], p1 = mesh->vertices[t[1]], p2 = mesh->vertices[t[2]];
    Vector3 n = Vector3::Cross(p1 - p0, p2 - p0);
    // n is not normalised. A side face is about 0.098 wide and 1 high, so n is about 0.098 long
    // and the tolerance allows roughly 1e-3 of real distance.
    EXPECT_NEAR(Vector3::Dot(hit.point - p0, n), 0, 1e-4f) << "point off the triangle's plane";
    // Inside the triangle: on the inner side of each edge.
    for (int e = 0; e < 3; ++e) {
      Vector3 a = mesh->vertices[t[e]], b = mesh->vertices[t[(e + 1) % 3]];
      // Slightly negative values are allowed because a ray may land on an edge shared by two
      // triangles, where rounding can put the point on either side.
      EXPECT_GE(Vector3::Dot(Vector3::Cross(b - a, hit.point - a), n), -1e-5f) << "ray " << i;
    }
  }
  // As a convex shape the collider still hits, but the result names no triangle, so callers must
  // check for -1 before indexing the mesh.
  collider->convex = true;
  ASSERT_EQ(Cast({5, 0}, {-1, 0}), "disc");
  EXPECT_EQ(hit.triangleIndex, -1);
}

TEST_P(RaycastTest, RayStartingInsideAShapeMissesItAndFindsTheNextOne) {
  // The wall is 12 tall, covering y -6 to 6, so it stands behind all three shapes and each ray
  // reaches its face at x 9.5.
  Box("wall", {10, 0}, {1, 12, 1});
  Box("box", {0, 0}, {2, 2, 1});
  Sphere("sphere", {0, 5}, 1);
  MeshObject("mesh", {0, -5}, Mesh::Box({2, 2}));
  for (Vector3 inside : {Vector3{0.5f, 0}, Vector3{0.5f, 5}, Vector3{0.5f, -5}}) {
    EXPECT_EQ(Cast(inside, {1, 0}), "wall") << inside.y;
    EXPECT_NEAR(hit.point.x, 9.5f, kTol);
  }
}

TEST_P(RaycastTest, LayerMasksChooseWhatIsHit) {
  Box("near", {2, 0}, {1, 1, 1})->gameObject().layer = LayerMask::kLaser;
  Box("ignored", {4, 0}, {1, 1, 1})->gameObject().layer = LayerMask::kIgnoreRaycast;
  Box("far", {6, 0}, {1, 1, 1});
  // The boxes lie in the order near, ignored, far, so the name returned shows which layers the
  // mask let through. The default mask leaves out the Ignore Raycast layer, but an explicit mask
  // is taken literally: everything except Laser includes that layer, so "ignored" is hit.
  struct {
    int mask;
    const char* expected;
  } cases[] = {
      {Physics::kDefaultRaycastLayers, "near"},
      {LayerMask::GetMask({"Default"}), "far"},
      {LayerMask::GetMask({"Ignore Raycast", "Default"}), "ignored"},
      {LayerMask::GetMask({"LaserOn"}), ""},
      {~LayerMask::GetMask({"Laser"}), "ignored"},
      {0, ""},
  };
  for (auto c : cases) EXPECT_EQ(Cast({0, 0}, {1, 0}, Physics::kInfinity, c.mask), c.expected);
}

TEST_P(RaycastTest, SwitchedOffCollidersAreNotHit) {
  BoxCollider* a = Box("a", {2, 0}, {1, 1, 1});
  BoxCollider* b = Box("b", {4, 0}, {1, 1, 1});
  Box("c", {6, 0}, {1, 1, 1});
  EXPECT_EQ(Cast({0, 0}, {1, 0}), "a");
  a->SetEnabled(false);
  // One collider is switched off by its component and the other by its object; both must drop out.
  // b stays inactive to the end, so once a is destroyed the ray reaches c.
  b->gameObject().SetActive(false);
  EXPECT_EQ(Cast({0, 0}, {1, 0}), "c");
  a->SetEnabled(true);
  EXPECT_EQ(Cast({0, 0}, {1, 0}), "a");
  engine.Destroy(&a->gameObject());
  engine.Frame(0.02);
  EXPECT_EQ(Cast({0, 0}, {1, 0}), "c");
}

TEST_P(RaycastTest, TriggerVolumesFollowTheQueryFlag) {
  Box("trigger", {2, 0}, {1, 1, 1})->isTrigger = true;
  Box("solid", {4, 0}, {1, 1, 1});
  using Q = QueryTriggerInteraction;
  EXPECT_EQ(Cast({0, 0}, {1, 0}), "trigger");
  EXPECT_EQ(Cast({0, 0}, {1, 0}, Physics::kInfinity, Physics::kAllLayers, Q::Ignore), "solid");
  // The global switch decides only for casts that leave the flag at UseGlobal; Collide below still
  // finds the trigger with the switch off.
  world().queriesHitTriggers = false;
  EXPECT_EQ(Cast({0, 0}, {1, 0}), "solid");
  EXPECT_EQ(Cast({0, 0}, {1, 0}, Physics::kInfinity, Physics::kAllLayers, Q::Collide), "trigger");
}

TEST_P(RaycastTest, NearestHitWinsWithinTheDistance) {
  Box("far", {6, 0}, {1, 1, 1});
  Sphere("near", {3, 0}, 0.5f);
  EXPECT_EQ(Cast({0, 0}, {1, 0}), "near");
  // The sphere's surface is at 3 - 0.5 = 2.5, and a hit exactly at the maximum distance counts.
  EXPECT_EQ(Cast({0, 0}, {1, 0}, 2.5f), "near");
  EXPECT_EQ(Cast({0, 0}, {1, 0}, 2.49f), "");
  // Equal distances: the earlier collider.
  Box("twin", {6, 0}, {1, 1, 1});
  // This ray drops 2 over 5.5 and so meets both boxes at the middle of their left faces, (5.5, 0).
  // At x 3 it is still at y 0.91, which takes it clear of the sphere. Both hits tie, and "far"
  // wins because it was added before "twin".
  EXPECT_EQ(Cast({0, 2}, {1, -2.0f / 5.5f}), "far");
}

TEST_P(RaycastTest, MovedObjectsAreSeenAtTheirNewPlace) {
  GameObject* parent = Object("parent", {0, 0});
  GameObject* child = Object("child", {5, 0}, 0, &parent->transform());
  child->AddComponent<BoxCollider>();
  ASSERT_EQ(Cast({0, 0}, {1, 0}), "child");
  EXPECT_NEAR(hit.point.x, 4.5f, kTol);
  // No frame runs between these moves and the casts, so a cast must itself take up changed
  // transforms, including those of a parent. The unit box is hit 0.5 before its centre: 7 gives
  // 6.5, and moving the parent by -2 gives 4.5.
  child->transform().SetLocalPosition({7, 0});
  ASSERT_EQ(Cast({0, 0}, {1, 0}), "child");
  EXPECT_NEAR(hit.point.x, 6.5f, kTol);
  parent->transform().SetLocalPosition({-2, 0});
  ASSERT_EQ(Cast({0, 0}, {1, 0}), "child");
  EXPECT_NEAR(hit.point.x, 4.5f, kTol);
  parent->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));  // child swings to (-2, 7)
  EXPECT_EQ(Cast({0, 0}, {1, 0}), "");
  EXPECT_EQ(Cast({-2, 0}, {0, 1}), "child");
  EXPECT_NEAR(hit.point.y, 6.5f, kTol);
  // Scaled by 3 the box reaches 1.5 from its centre at y 7, so the hit moves down to 5.5.
  child->transform().SetLocalScale({3, 3, 3});
  ASSERT_EQ(Cast({-2, 0}, {0, 1}), "child");
  EXPECT_NEAR(hit.point.y, 5.5f, kTol);
}

TEST_P(RaycastTest, HitTellsTheRigidBodyOfTheObjectOrItsParent) {
  GameObject* parent = Object("parent", {0, 0});
  auto* body = parent->AddComponent<Rigidbody>();
  Object("part", {3, 0}, 0, &parent->transform())->AddComponent<SphereCollider>();
  Box("loose", {6, 2}, {1, 1, 1});
  ASSERT_EQ(Cast({0, 0}, {1, 0}), "part");
  EXPECT_EQ(hit.rigidbody, body);
  EXPECT_EQ(hit.collider->attachedRigidbody(), body);
  // The loose box has no body on itself and no parent to take one from.
  ASSERT_EQ(Cast({0, 2}, {1, 0}), "loose");
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_P(RaycastTest, RayAgainstOneColliderIgnoresEverythingElse) {
  Box("front", {2, 0}, {1, 1, 1});
  SphereCollider* target = Sphere("target", {5, 0}, 0.5f);
  target->gameObject().layer = LayerMask::kIgnoreRaycast;
  target->isTrigger = true;
  // A cast against one collider skips the layer, trigger and obstruction rules, though it still
  // respects the enabled flag below. The direction has length 2, yet the distance is 4.5 and not
  // 2.25.
  ASSERT_TRUE(target->Raycast(Ray({0, 0}, {2, 0}), hit, 10));
  EXPECT_EQ(hit.collider, target);
  EXPECT_NEAR(hit.distance, 4.5f, kTol);
  EXPECT_FALSE(target->Raycast(Ray({0, 0}, {1, 0}), hit, 4.4f));
  EXPECT_FALSE(target->Raycast(Ray({5, 0}, {1, 0}), hit, 10)) << "starts inside";
  target->SetEnabled(false);
  EXPECT_FALSE(target->Raycast(Ray({0, 0}, {1, 0}), hit, 10));
}

// Zero directions, negative reaches and NaN must all end as a plain miss. NaN compares false with
// everything, so a simple range check can let it slip past.
TEST_P(RaycastTest, UnusableRaysHitNothing) {
  Box("box", {2, 0}, {1, 1, 1});
  EXPECT_EQ(Cast({0, 0}, {0, 0}), "");
  EXPECT_EQ(Cast({std::nanf(""), 0}, {1, 0}), "");
  EXPECT_EQ(Cast({0, 0}, {1, 0}, -1), "");
  EXPECT_EQ(Cast({0, 0}, {1, 0}, std::nanf("")), "");
}

TEST_P(RaycastTest, MeshWithBrokenTrianglesKeepsTheGoodOnesAndSaysSo) {
  auto mesh = Mesh::Box({2, 2});
  // Inserting at the front shifts every good triangle up by one, so numbers counted without the
  // broken one would name the wrong face.
  mesh->triangles.insert(mesh->triangles.begin(), {0, 1, 99});  // first triangle is broken
  MeshCollider* collider = MeshObject("box", {0, 0}, mesh);
  EXPECT_TRUE(trace.HasLogContaining("1 triangles point at vertices"));
  ASSERT_EQ(Cast({-5, 0.2f}, {1, 0}), "box");
  EXPECT_NEAR(hit.point.x, -1, kTol);
  // Numbers still count the broken triangle, as they index the mesh's own list.
  const int* t = &mesh->triangles[3 * hit.triangleIndex];
  // The ray comes from the left, so all three corners of the named triangle must lie on the face
  // at x -1.
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(mesh->vertices[t[k]].x, -1);
  // Taking the mesh away must leave nothing to hit, not the previously built shape.
  collider->SetSharedMesh(nullptr);
  EXPECT_EQ(Cast({-5, 0.2f}, {1, 0}), "");
}

TEST_P(RaycastTest, MeshColliderTakesTheMeshFilterMeshWhenBuilt) {
  {
    // The collider is added before the filter exists, so it cannot find a mesh at that moment.
    // Closing the scope finishes the build, which is why the cast stands outside the braces.
    Engine::BuildScope scope(engine);
    GameObject* o = Object("built", {3, 0});
    o->AddComponent<MeshCollider>();
    o->AddComponent<MeshFilter>()->sharedMesh = Mesh::Circle(0.5f, 12);
  }
  EXPECT_EQ(Cast({0, 0}, {1, 0}), "built");
}

INSTANTIATE_TEST_SUITE_P(BroadPhase, RaycastTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

}  // namespace
}  // namespace wrapple
