#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "hand/rope_geometry.h"

namespace wrapple {
namespace {

// What the arm's ray test sees of a beam between two emitters, as the laser switches it.
TEST(RopeRayTest, AnOffBeamIsNotThereForTheArm) {
  struct Case {
    const char* tag;
    bool trigger;
    bool seen;
  };
  const Case cases[] = {
      {"Untagged", true, false},  // a blinking beam switched off
      {"LoseObj", false, true},   // switched back on: solid and deadly
      {"LoseObj", true, true},    // a steady beam, spikes, blades: deadly triggers
      {"Untagged", false, true},  // anything solid, whatever its tag
  };
  for (const Case& c : cases) {
    Engine engine{EngineOptions{}};
    GameObject* beam = engine.CreateGameObject("beam");
    beam->tag = c.tag;
    auto* box = beam->AddComponent<BoxCollider>();
    box->SetSize({2, 0.1f, 1});
    box->isTrigger = c.trigger;
    beam->AddComponent<MeshFilter>()->sharedMesh = Mesh::Box({2, 0.1f});
    beam->AddComponent<MeshRenderer>()->SetEnabled(false);
    HitInfo hit;
    bool seen = Geometry::Raycast(Ray({0, -2, 0}, {0, 1, 0}), hit, 4, ~0);
    EXPECT_EQ(seen, c.seen) << c.tag << (c.trigger ? " trigger" : " solid");
    if (seen) {
      EXPECT_EQ(hit.GameObject, beam);
    }
  }
}

// A goal lying along the arm is neither bent round nor deadly: the crate behind it still is.
TEST(RopeRayTest, TheArmSeesPastAGoalToTheCrateBehindIt) {
  Engine engine{EngineOptions{}};
  GameObject* goal = engine.CreateGameObject("star");
  goal->tag = "WinObj";
  goal->AddComponent<BoxCollider>()->isTrigger = true;
  GameObject* crate = engine.CreateGameObject("crate");
  crate->tag = "boxnormal";
  crate->transform().SetLocalPosition({0, 2, 0});
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<MeshFilter>()->sharedMesh = Mesh::Box({1, 1});
  crate->AddComponent<MeshRenderer>();
  HitInfo hit;
  ASSERT_TRUE(Geometry::Raycast(Ray({0, -2, 0}, {0, 1, 0}), hit, 6, ~0));
  EXPECT_EQ(hit.GameObject, crate);
  EXPECT_NEAR(hit.Point.y, 1.5f, 1e-4f);
}

}  // namespace
}  // namespace wrapple
