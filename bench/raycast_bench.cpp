// Ray casts in a level-sized world, as the rope makes them for every piece every frame, and the
// same casts through Box2D on the same layout in the same program, so that the ratio between the
// two comes from one run on one machine.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"

namespace {

using namespace wrapple;

// Longer than any line across the level: what an unbounded ray is for Box2D, which casts only
// between two points.
constexpr float kAcross = 100;

// One shape of the layout, as both engines build it.
struct Placed {
  enum Kind { kBox, kSphere, kMesh } kind;
  Vector2 at;
  float degrees;
  Vector2 size;  // box: full size; sphere: x is the radius; mesh: the scale of a unit disc
  int corners;   // mesh only
};

// 50 colliders over a 16 x 30 level: 15 boxes (some turned), 15 spheres and 20 meshes of 12
// to 2,000 triangles, and 1,024 rays of rope-piece length.
struct Layout {
  Layout() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-8, 8), y(-15, 15), turn(0, 90), size(0.5f, 2.5f);
    auto place = [&](Placed::Kind kind) {
      Placed p{kind, {x(random), y(random)}, turn(random), {1, 1}, 0};
      return p;
    };
    for (int i = 0; i < 15; ++i) {
      Placed p = place(Placed::kBox);
      p.size = {size(random), size(random)};
      shapes.push_back(p);
    }
    for (int i = 0; i < 15; ++i) {
      Placed p = place(Placed::kSphere);
      p.size = {size(random) / 2, 0};
      shapes.push_back(p);
    }
    for (int i = 0; i < 20; ++i) {
      // A circle of n corners has 4n - 4 triangles: n from 4 to 501 gives 12 to 2,000.
      Placed p = place(Placed::kMesh);
      p.corners = static_cast<int>(std::lround(4 * std::pow(501.0 / 4, i / 19.0)));
      p.size = {size(random), size(random)};
      shapes.push_back(p);
    }
    std::uniform_real_distribution<float> angle(0, 6.2831853f), length(0.5f, 6);
    for (auto& r : rays) {
      float a = angle(random);
      r = {{x(random), y(random)}, {std::cos(a), std::sin(a)}, length(random)};
    }
  }
  struct Cast {
    Vector2 origin, direction;
    float length;
  };
  std::vector<Placed> shapes;
  std::array<Cast, 1024> rays;
};

const Layout& TheLayout() {
  static const Layout layout;
  return layout;
}

class OurLevel {
 public:
  OurLevel() : engine_(EngineOptions{}) {
    for (const Placed& p : TheLayout().shapes) {
      GameObject* o = engine_.CreateGameObject("shape");
      o->transform().SetLocalPosition({p.at.x, p.at.y, 0});
      o->transform().SetLocalRotation(Quaternion::Euler(0, 0, p.degrees));
      switch (p.kind) {
        case Placed::kBox:
          o->AddComponent<BoxCollider>()->SetSize({p.size.x, p.size.y, 1});
          break;
        case Placed::kSphere:
          o->AddComponent<SphereCollider>()->SetRadius(p.size.x);
          break;
        case Placed::kMesh:
          o->transform().SetLocalScale({p.size.x, p.size.y, 1});
          o->AddComponent<MeshCollider>()->SetSharedMesh(Mesh::Circle(0.5f, p.corners));
          break;
      }
    }
  }
  PhysicsWorld& world() { return engine_.GetSystem<PhysicsWorld>(); }

 private:
  Engine engine_;
};

// The same shapes as Box2D bodies: boxes as polygons, spheres as circles and each mesh's outline,
// scaled and turned as the mesh is, as a closed chain.
class Box2DLevel {
 public:
  Box2DLevel() : world_(b2Vec2(0, 0)) {
    for (const Placed& p : TheLayout().shapes) {
      b2BodyDef def;
      def.position.Set(p.at.x, p.at.y);
      b2Body* body = world_.CreateBody(&def);
      float turn = p.degrees * 3.14159265f / 180;
      switch (p.kind) {
        case Placed::kBox: {
          b2PolygonShape box;
          box.SetAsBox(p.size.x / 2, p.size.y / 2, b2Vec2(0, 0), turn);
          body->CreateFixture(&box, 0);
          break;
        }
        case Placed::kSphere: {
          b2CircleShape circle;
          circle.m_radius = p.size.x;
          body->CreateFixture(&circle, 0);
          break;
        }
        case Placed::kMesh: {
          std::vector<b2Vec2> outline;
          for (int i = 0; i < p.corners; ++i) {
            float a = 6.28318530717959f * static_cast<float>(i) / static_cast<float>(p.corners);
            float lx = 0.5f * std::cos(a) * p.size.x, ly = 0.5f * std::sin(a) * p.size.y;
            outline.emplace_back(lx * std::cos(turn) - ly * std::sin(turn),
                                 lx * std::sin(turn) + ly * std::cos(turn));
          }
          b2ChainShape chain;
          chain.CreateLoop(outline.data(), static_cast<int>(outline.size()));
          body->CreateFixture(&chain, 0);
          break;
        }
      }
    }
  }
  // The nearest hit along the segment, as a rope's cast asks.
  bool Cast(b2Vec2 from, b2Vec2 to) {
    Nearest nearest;
    world_.RayCast(&nearest, from, to);
    return nearest.hit;
  }

 private:
  struct Nearest : b2RayCastCallback {
    bool hit = false;
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
      // Box2D's chain edges are hit from both sides; our meshes only from outside, and a ray
      // from inside passes out through their back faces. On these convex loops the normal of a
      // hit from inside points back towards the body's centre.
      if (fixture->GetType() == b2Shape::e_chain &&
          b2Dot(normal, point - fixture->GetBody()->GetPosition()) < 0)
        return -1;  // pass this one by
      hit = true;
      return fraction;  // clips the ray: only nearer hits are reported after this one
    }
  };
  b2World world_;
};

// Arguments: which engine (0 ours, 1 ours with the broad phase off, 2 Box2D), rope-piece lengths
// (0) or unbounded rays (1).
void BM_Raycast(benchmark::State& state) {
  int engine = static_cast<int>(state.range(0));
  bool unbounded = state.range(1) != 0;
  OurLevel ours;
  ours.world().useBroadPhase = engine != 1;
  Box2DLevel box2d;
  const auto& rays = TheLayout().rays;
  RaycastHit hit;
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const auto& cast = rays[i++ % rays.size()];
    float length = unbounded ? Physics::kInfinity : cast.length;
    if (engine == 2) {
      b2Vec2 from(cast.origin.x, cast.origin.y);
      float reach = unbounded ? kAcross : cast.length;
      b2Vec2 to(from.x + cast.direction.x * reach, from.y + cast.direction.y * reach);
      hits += box2d.Cast(from, to);
    } else {
      hits += ours.world().Raycast(
          Ray({cast.origin.x, cast.origin.y, 0}, {cast.direction.x, cast.direction.y, 0}), hit,
          length, Physics::kDefaultRaycastLayers);
      benchmark::DoNotOptimize(hit);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_Raycast)
    ->ArgNames({"engine", "unbounded"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->MinTime(0.5);

}  // namespace
