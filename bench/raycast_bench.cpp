// Ray casts in a level-sized world, as the rope makes them for every piece every frame.
#include <benchmark/benchmark.h>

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

// 50 colliders over a 16 x 30 level: 15 boxes (some turned), 15 spheres and 20 meshes of 12
// to 2,000 triangles.
class BenchLevel {
 public:
  BenchLevel() : engine_(EngineOptions{}) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-8, 8), y(-15, 15), turn(0, 90), size(0.5f, 2.5f);
    auto place = [&](const char* name) {
      GameObject* o = engine_.CreateGameObject(name);
      o->transform().SetLocalPosition({x(random), y(random), 0});
      o->transform().SetLocalRotation(Quaternion::Euler(0, 0, turn(random)));
      return o;
    };
    for (int i = 0; i < 15; ++i) {
      auto* box = place("box")->AddComponent<BoxCollider>();
      box->SetSize({size(random), size(random), 1});
    }
    for (int i = 0; i < 15; ++i)
      place("sphere")->AddComponent<SphereCollider>()->SetRadius(size(random) / 2);
    for (int i = 0; i < 20; ++i) {
      // A circle of n corners has 4n - 4 triangles: n from 4 to 501 gives 12 to 2,000.
      int corners = static_cast<int>(std::lround(4 * std::pow(501.0 / 4, i / 19.0)));
      GameObject* o = place("mesh");
      o->transform().SetLocalScale({size(random), size(random), 1});
      o->AddComponent<MeshCollider>()->SetSharedMesh(Mesh::Circle(0.5f, corners));
    }
    std::uniform_real_distribution<float> angle(0, 6.2831853f), length(0.5f, 6);
    for (auto& r : rays_) {
      float a = angle(random);
      r = {Ray({x(random), y(random), 0}, {std::cos(a), std::sin(a), 0}), length(random)};
    }
  }
  PhysicsWorld& world() { return engine_.GetSystem<PhysicsWorld>(); }
  struct Cast {
    Ray ray;
    float length;
  };
  const Cast& ray(std::size_t i) const { return rays_[i % rays_.size()]; }

 private:
  Engine engine_;
  std::array<Cast, 1024> rays_;
};

// Arguments: broad phase on (1) or off (0); rope-piece lengths (0) or unbounded rays (1).
void BM_Raycast(benchmark::State& state) {
  BenchLevel level;
  level.world().useBroadPhase = state.range(0) != 0;
  bool unbounded = state.range(1) != 0;
  RaycastHit hit;
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const auto& cast = level.ray(i++);
    hits += Physics::Raycast(cast.ray, hit, unbounded ? Physics::kInfinity : cast.length);
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_Raycast)->ArgNames({"broad", "unbounded"})->ArgsProduct({{1, 0}, {0, 1}});

}  // namespace
