#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/random.h"
#include "hand/rope_ray_filter.h"

namespace wrapple::testing {
namespace {

// The filter may only skip casts that meet nothing: across random rays in a world of turned,
// scaled and trigger colliders, every cast that hits something must have been let through.
TEST(RopeRayFilterTest, SkipsOnlyCastsThatMeetNothing) {
  Engine engine{EngineOptions{}};
  Random random(11);
  for (int i = 0; i < 30; ++i) {
    GameObject* o = engine.CreateGameObject("collider");
    o->transform().SetLocalPosition({random.Range(-6.0f, 6.0f), random.Range(-6.0f, 6.0f), 0});
    o->transform().SetLocalRotation(Quaternion::Euler(0, 0, random.Range(0.0f, 90.0f)));
    o->transform().SetLocalScale({random.Range(0.5f, 2.0f), random.Range(0.5f, 2.0f), 1});
    if (i % 3 == 0) {
      o->AddComponent<SphereCollider>()->SetRadius(0.4f);
    } else {
      auto* box = o->AddComponent<BoxCollider>();
      box->SetSize({random.Range(0.2f, 1.5f), random.Range(0.2f, 1.5f), 1});
      box->isTrigger = i % 5 == 0;
    }
  }
  RopeRayFilter filter;
  int hits = 0, skipped = 0;
  for (int i = 0; i < 4000; ++i) {
    Vector3 from{random.Range(-8.0f, 8.0f), random.Range(-8.0f, 8.0f), 0};
    Vector3 to{random.Range(-8.0f, 8.0f), random.Range(-8.0f, 8.0f), 0};
    float length = Vector3::Distance(from, to) * random.Range(0.0f, 1.0f);
    Ray ray(from, to - from);
    RaycastHit hit;
    bool hitsWorld = Physics::Raycast(ray, hit, length, Physics::kAllLayers);
    bool may = filter.MayHit(ray, length);
    if (hitsWorld) ++hits;
    if (!may) ++skipped;
    EXPECT_TRUE(may || !hitsWorld) << "ray " << i;
  }
  EXPECT_GT(hits, 100);
  EXPECT_GT(skipped, 100);  // and it does skip casts
  // Moved colliders are seen at once: the world's broad phase follows every move, so the filter
  // has nothing to be told.
  Ray far(Vector3{20, 15, 0}, Vector3{0, 1, 0});
  EXPECT_FALSE(filter.MayHit(far, 10));
  for (Collider* c : engine.GetSystem<PhysicsWorld>().colliders())
    c->transform().SetLocalPosition({20, 20, 0});
  EXPECT_TRUE(filter.MayHit(far, 10));
  for (Collider* c : engine.GetSystem<PhysicsWorld>().colliders())
    c->transform().SetLocalPosition({-20, -20, 0});
  EXPECT_FALSE(filter.MayHit(far, 10));
}

}  // namespace
}  // namespace wrapple::testing
