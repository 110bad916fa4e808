#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/random.h"

namespace wrapple {
namespace {

// Writes every contact call its object gets, in order.
class ContactLog : public Component {
 public:
  explicit ContactLog(std::vector<std::string>* log) : log_(log) {}
  void OnTriggerEnter(Collider& other) override { Add("enter", other); }
  void OnTriggerExit(Collider& other) override { Add("exit", other); }
  void OnCollisionEnter(Collision& collision) override { Add("hit", *collision.collider); }

 private:
  void Add(const char* what, const Collider& other) {
    log_->push_back(gameObject().name + " " + what + " " + other.gameObject().name);
  }
  std::vector<std::string>* log_;
};

// A crowded world that keeps changing: shapes under moving and turning parents, resized, switched
// off and on, reparented, moved far away and back, with bodies that sweep through it all. The
// broad phase must leave every ray cast and every contact call exactly as testing everything
// does, ties and order included.
class CrowdedWorld {
 public:
  CrowdedWorld(bool broadPhase, std::uint64_t seed) : random_(seed) {
    world().useBroadPhase = broadPhase;
    world().gravity = {0, 0, 0};
    for (int i = 0; i < 6; ++i) {
      GameObject* p = engine_.CreateGameObject("group" + std::to_string(i));
      p->transform().SetLocalPosition(Spot());
      parents_.push_back(p);
    }
    for (int i = 0; i < 60; ++i) {
      Transform* parent = i % 3 == 0 ? nullptr : &parents_[i % parents_.size()]->transform();
      GameObject* o = engine_.CreateGameObject("c" + std::to_string(i), parent);
      o->transform().SetLocalPosition(Spot() * (parent ? 0.3f : 1.0f));
      o->transform().SetLocalRotation(Quaternion::Euler(0, 0, random_.Range(0.0f, 90.0f)));
      o->AddComponent<ContactLog>(&log);
      // Equal shapes at equal places, so that rays meet ties.
      if (i % 10 == 9)
        o->transform().SetLocalPosition(objects_[i - 1]->transform().localPosition());
      switch (i % 3) {
        case 0:
          o->AddComponent<BoxCollider>()->SetSize(
              {random_.Range(0.2f, 2.0f), random_.Range(0.2f, 2.0f), 1});
          break;
        case 1:
          o->AddComponent<SphereCollider>()->SetRadius(random_.Range(0.1f, 1.0f));
          break;
        default:
          o->AddComponent<MeshCollider>()->SetSharedMesh(
              Mesh::Circle(random_.Range(0.2f, 1.0f), 5 + i));
      }
      o->GetComponent<Collider>()->isTrigger = i % 4 == 0;
      objects_.push_back(o);
    }
    for (int i = 0; i < 4; ++i) {
      GameObject* b = engine_.CreateGameObject("body" + std::to_string(i));
      b->transform().SetLocalPosition(Spot());
      auto* rb = b->AddComponent<Rigidbody>();
      rb->isKinematic = i % 2 == 0;
      rb->useGravity = false;
      b->AddComponent<SphereCollider>()->SetRadius(0.6f);
      b->AddComponent<ContactLog>(&log);
      if (i == 3) b->GetComponent<Collider>()->isTrigger = true;
      bodies_.push_back(b);
    }
    // A body carrying a child shape of its own.
    engine_.CreateGameObject("carried", &bodies_[1]->transform())
        ->AddComponent<BoxCollider>()
        ->SetSize({0.5f, 2, 1});
  }

  // One frame of changes, then a physics step.
  void Step() {
    for (GameObject* p : parents_) {
      p->transform().SetLocalPosition(
          p->transform().localPosition() +
          Vector3{random_.Range(-0.3f, 0.3f), random_.Range(-0.3f, 0.3f), 0});
      p->transform().SetLocalRotation(p->transform().localRotation() * Quaternion::Euler(0, 0, 7));
    }
    for (int k = 0; k < 5; ++k) {
      GameObject* o =
          objects_[static_cast<std::size_t>(random_.Range(0, static_cast<int>(objects_.size())))];
      switch (random_.Range(0, 6)) {
        case 0:
          o->transform().SetLocalPosition(Spot());
          break;
        case 1:
          o->SetActive(!o->activeSelf());
          break;
        case 2:
          if (auto* box = o->GetComponent<BoxCollider>()) box->SetSize(box->size() * 1.3f);
          if (auto* sphere = o->GetComponent<SphereCollider>())
            sphere->SetRadius(sphere->radius() * 0.8f);
          break;
        case 3:
          o->transform().SetParent(
              &parents_[static_cast<std::size_t>(random_.Range(0, 6))]->transform(),
              random_.Range(0, 2) == 0);
          break;
        case 4:
          o->transform().SetLocalScale({random_.Range(0.5f, 2.0f), random_.Range(0.5f, 2.0f), 1});
          break;
        default:
          o->transform().SetLocalPosition({1e4f, 1e4f, 0});
      }
    }
    for (GameObject* b : bodies_) {
      Vector3 at = b->transform().localPosition() +
                   Vector3{random_.Range(-0.6f, 0.6f), random_.Range(-0.6f, 0.6f), 0};
      b->transform().SetLocalPosition(at);
    }
    engine_.Frame(0.02);
  }

  // A ray cast written out: what it hit, where and how far.
  std::string Cast(const Ray& ray, float length, int mask) {
    RaycastHit hit;
    if (!world().Raycast(ray, hit, length, mask)) return "-";
    char text[160];
    std::snprintf(text, sizeof text, "%s %a %a %a %d", hit.gameObject->name.c_str(), hit.point.x,
                  hit.point.y, hit.distance, hit.triangleIndex);
    return text;
  }
  Ray RandomRay(float* length) {
    float a = random_.Range(0.0f, 6.2831853f);
    *length = random_.Range(0, 3) == 0 ? std::numeric_limits<float>::infinity()
                                       : random_.Range(0.5f, 8.0f);
    return Ray(Spot(), {std::cos(a), std::sin(a), random_.Range(0, 8) == 0 ? 0.3f : 0.0f});
  }
  bool MayMeet(const Ray& ray, float length) { return world().MayMeetBounds(ray, length); }
  PhysicsWorld& world() { return engine_.GetSystem<PhysicsWorld>(); }
  std::vector<std::string> log;

 private:
  Vector3 Spot() { return {random_.Range(-8.0f, 8.0f), random_.Range(-8.0f, 8.0f), 0}; }

  Engine engine_{EngineOptions{}};
  Random random_;
  std::vector<GameObject*> parents_;
  std::vector<GameObject*> objects_;
  std::vector<GameObject*> bodies_;
};

TEST(BroadPhaseTreeTest, RaysAndContactsComeOutAsWhenEverythingIsTested) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    CrowdedWorld tree(true, seed), all(false, seed);
    int hits = 0;
    for (int frame = 0; frame < 120; ++frame) {
      tree.Step();
      all.Step();
      for (int r = 0; r < 40; ++r) {
        float length = 0;
        Ray ray = tree.RandomRay(&length);
        all.RandomRay(&length);  // keeps the two generators in step
        int mask = r % 5 == 0 ? 1 : ~0;
        std::string expected = all.Cast(ray, length, mask);
        ASSERT_EQ(tree.Cast(ray, length, mask), expected)
            << "seed " << seed << " frame " << frame << " ray " << r;
        // With nothing in the way of a ray's box, the filter may say so; never otherwise.
        if (expected != "-") {
          EXPECT_TRUE(tree.MayMeet(ray, length));
        }
        hits += expected != "-";
      }
      ASSERT_EQ(tree.log, all.log) << "seed " << seed << " frame " << frame;
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(tree.log.size(), 50u);
  }
}

TEST(BroadPhaseTreeTest, TreeStaysBalancedAndHoldsEveryCollider) {
  CrowdedWorld world(true, 9);
  for (int frame = 0; frame < 60; ++frame) world.Step();
  const BroadPhase& tree = world.world().broadPhase();
  EXPECT_EQ(tree.leafCount(), static_cast<int>(world.world().colliders().size()));
  // A balanced tree of n leaves is about log2(n) deep; one that degenerated would be far deeper.
  EXPECT_LE(tree.height(), 12);
}

}  // namespace
}  // namespace wrapple
