#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "game/level_manager.h"
#include "game/obstacles.h"
#include "hand/rope.h"
#include "hand/rope_piece.h"
#include "support/trace_capture.h"

namespace wrapple::testing {

// A bare engine with a level whose piece list the rope fills, and helpers to build an arm.
class RopeTest : public ::testing::Test {
 protected:
  RopeTest() {
    level = engine.CreateGameObject("level")->AddComponent<LevelManager>();
    LevelManager::instance = MakeRef(level);
    engine.GetSystem<PhysicsWorld>().gravity = {0, 0, 0};
  }
  ~RopeTest() override { LevelManager::instance = nullptr; }

  GameObject* Point(const char* name, Vector3 at) {
    GameObject* o = engine.CreateGameObject(name);
    o->transform().SetLocalPosition(at);
    return o;
  }

  template <class Setup>
  Rope* MakeRope(GameObject* front, GameObject* back, Setup setup) {
    Engine::BuildScope scope(engine);
    rope = engine.CreateGameObject("rope")->AddComponent<Rope>();
    rope->_frontEnd = front->ref();
    rope->_backEnd = back->ref();
    rope->_ignoreLayer = "Rope";
    rope->WrapDistance = 0.05f;
    level->ConnectArm(*rope);  // as the level does when it starts
    setup(*rope);
    return rope;
  }
  Rope* MakeRope(GameObject* front, GameObject* back) {
    return MakeRope(front, back, [](Rope&) {});
  }

  // A 2 x 2 crate centred at `at`, drawn and solid, tagged as a plain box; its outline is its
  // first child, as a level builds it (Outline() finds it).
  GameObject* Box(Vector3 at) {
    GameObject* o = Point("box", at);
    o->tag = "boxnormal";
    o->AddComponent<MeshFilter>()->sharedMesh = Mesh::Box({2, 2});
    o->AddComponent<MeshRenderer>();
    o->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
    engine.CreateGameObject("outline", &o->transform())->AddComponent<BoxDetectedWrap>();
    return o;
  }
  static BoxDetectedWrap* Outline(GameObject* box) {
    return box->GetComponentInChildren<BoxDetectedWrap>(true);
  }

  // Bends the piece at a band point carried by `on`, `local` in its space, pushed along `shift`.
  Piece* Bend(Piece* piece, GameObject* on, Vector3 local, Vector3 shift = {}) {
    auto point = std::make_shared<WrapPoint>();
    point->Parent = on->ref();
    point->Origin = local;
    point->LocalShift = shift;
    point->SetPointInWorldSpace(shift == Vector3::zero() ? 0 : rope->WrapDistance);
    return piece->Knee(point);
  }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02);
  }

  static void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
  }

  TraceCapture trace;
  Engine engine{[this] {
    EngineOptions o;
    o.trace = &trace;
    return o;
  }()};
  LevelManager* level = nullptr;
  Rope* rope = nullptr;
};

}  // namespace wrapple::testing
