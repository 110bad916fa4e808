// The rope's wrap search on meshes from a few to many triangles: the literal search (every
// triangle into the edge cache, its plain scan or its end point index, ray casts that test every
// triangle) against the walk over the mesh's own index; and a whole rope frame with many bends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "game/level_manager.h"
#include "hand/rope.h"
#include "hand/rope_geometry.h"
#include "hand/rope_piece.h"
#include "hand/rope_wrap_path_finder.h"

namespace {

using namespace wrapple;

// One swept piece across a disc of `corners` corners (4n - 4 triangles), ready to search. A
// shallow sweep cuts off about 20 side faces, a contour inside the point limit and a small edge
// cache; a deep one fills the cache with a third of the disc and runs past the point limit on
// the finer discs.
class SearchScene {
 public:
  enum Sweep { kShallow, kShallowFromBelow, kDeep, kDeepFromBelow };
  SearchScene(int corners, int sweep) : engine_(EngineOptions{}), mesh_(Mesh::Circle(1, corners)) {
    object_ = engine_.CreateGameObject("disc");
    object_->AddComponent<MeshFilter>()->sharedMesh = mesh_;
    object_->AddComponent<MeshRenderer>();
    object_->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
    // From below the contour runs against the triangle order, the scan's costly direction.
    float up = sweep == kShallowFromBelow || sweep == kDeepFromBelow ? -1.0f : 1.0f;
    float height = sweep >= kDeep
                       ? 0.45f
                       : static_cast<float>(std::cos(std::min(1.1, 20 * 3.14159265 / corners)));
    info_.FrontBandPoint = {3, up * height, 0};
    info_.BackBandPoint = {-3, up * height, 0};
    info_.PrevFrontBandPoint = {3, up * (height + 0.3f), 0};
    info_.PrevBackBandPoint = {-3, up * (height + 0.3f), 0};
    Vector3 along = info_.BackBandPoint - info_.FrontBandPoint;
    Geometry::TryRaycast(Ray(info_.FrontBandPoint, along), object_, along.magnitude(), hit_);
    third_ = hit_.Point + Vector3{0, up, 0};
  }

  std::vector<std::shared_ptr<WrapPoint>> Find(NeighbourSearch search, bool meshIndex,
                                               size_t* crossPoints) {
    WrapPathFinder finder(*object_, info_, hit_, third_, mesh_->triangles, mesh_->vertices, 0.01f,
                          search, meshIndex ? &mesh_->Index() : nullptr);
    auto path = finder.Find();
    *crossPoints = finder.crossPoints().size();
    return path;
  }
  int triangles() const { return mesh_->triangleCount(); }

 private:
  Engine engine_;
  std::shared_ptr<Mesh> mesh_;
  GameObject* object_ = nullptr;
  PieceInfo info_;
  HitInfo hit_;
  Vector3 third_;
};

void WrapSearch(benchmark::State& state, NeighbourSearch search, bool meshIndex) {
  SearchScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  size_t crossPoints = 0, pathPoints = 0;
  // The literal search's ray casts test every triangle too.
  Geometry::useMeshIndex = meshIndex;
  scene.Find(search, meshIndex, &crossPoints);  // the index is built once per mesh, not timed
  for (auto _ : state) {
    auto path = scene.Find(search, meshIndex, &crossPoints);
    pathPoints = path.size();
    benchmark::DoNotOptimize(path.data());
  }
  Geometry::useMeshIndex = true;
  state.counters["triangles"] = scene.triangles();
  state.counters["cutPoints"] = static_cast<double>(crossPoints);
  state.counters["pathPoints"] = static_cast<double>(pathPoints);
}

// Corners giving 12, 200, 2,000 and 20,000 triangles, for each kind of sweep.
void MeshSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"corners", "sweep"});
  for (int sweep : {SearchScene::kShallow, SearchScene::kShallowFromBelow, SearchScene::kDeep,
                    SearchScene::kDeepFromBelow})
    for (int corners : {4, 51, 501, 5001}) b->Args({corners, sweep});
}

void BM_WrapSearchScan(benchmark::State& state) {
  WrapSearch(state, NeighbourSearch::kScan, false);
}
void BM_WrapSearchIndexed(benchmark::State& state) {
  WrapSearch(state, NeighbourSearch::kIndexed, false);
}
void BM_WrapSearchAuto(benchmark::State& state) {
  WrapSearch(state, NeighbourSearch::kAuto, false);
}
void BM_WrapSearchMeshIndex(benchmark::State& state) {
  WrapSearch(state, NeighbourSearch::kAuto, true);
}
BENCHMARK(BM_WrapSearchScan)->Apply(MeshSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrapSearchAuto)->Apply(MeshSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrapSearchIndexed)->Apply(MeshSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrapSearchMeshIndex)->Apply(MeshSizes)->Unit(benchmark::kMicrosecond);

// An arm drawn through a field of boxes, some of which slide up and down through it, so every
// frame sweeps pieces across boxes and bends or unbends them.
class FrameScene {
 public:
  FrameScene() : engine_(EngineOptions{}) {
    level_ = engine_.CreateGameObject("level")->AddComponent<LevelManager>();
    LevelManager::instance = MakeRef(level_);
    engine_.GetSystem<PhysicsWorld>().gravity = {0, 0, 0};
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 5; ++column) {
        GameObject* box = engine_.CreateGameObject("box");
        box->transform().SetLocalPosition({-8.0f + 4.0f * column, -6.0f + 4.0f * row, 0});
        box->tag = "boxnormal";
        box->AddComponent<MeshFilter>()->sharedMesh = Mesh::Box({1, 1});
        box->AddComponent<MeshRenderer>();
        box->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        if ((row + column) % 3 == 0) moving_.push_back(box);
      }
    GameObject* shoulder = engine_.CreateGameObject("shoulder");
    shoulder->transform().SetLocalPosition({-10, -8, 0});
    hand_ = engine_.CreateGameObject("hand");
    hand_->transform().SetLocalPosition({-10, -8.5f, 0});
    {
      Engine::BuildScope scope(engine_);
      rope_ = engine_.CreateGameObject("rope")->AddComponent<Rope>();
      rope_->_frontEnd = hand_->ref();
      rope_->_backEnd = shoulder->ref();
      rope_->_ignoreLayer = "Rope";
      rope_->WrapDistance = 0.05f;
      level_->ConnectArm(*rope_);
    }
    engine_.Frame(0.02);
    // Wind the hand twice around the field, so that the arm wraps the outer boxes and, on the
    // second turn, its own first turn.
    for (int step = 0; step <= 400; ++step) {
      float a = -2.2f + 6.2831853f * 2 * static_cast<float>(step) / 400;
      float r = 11.5f - 1.5f * static_cast<float>(step) / 400;
      hand_->transform().SetLocalPosition({r * std::cos(a), r * std::sin(a), 0});
      engine_.Frame(0.02);
    }
  }
  ~FrameScene() { LevelManager::instance = nullptr; }

  void Step() {
    ++frame_;
    for (size_t i = 0; i < moving_.size(); ++i) {
      float phase = static_cast<float>(frame_) * 0.05f + static_cast<float>(i);
      Transform& t = moving_[i]->transform();
      t.SetLocalPosition(
          {t.localPosition().x, base(i) + 0.8f * std::sin(phase), t.localPosition().z});
    }
    engine_.Frame(0.02);
  }
  int pieces() const { return rope_->GetPiecesCount(); }

 private:
  float base(size_t i) {
    if (bases_.size() < moving_.size())
      for (GameObject* o : moving_) bases_.push_back(o->transform().localPosition().y);
    return bases_[i];
  }

  Engine engine_;
  LevelManager* level_ = nullptr;
  Rope* rope_ = nullptr;
  GameObject* hand_ = nullptr;
  std::vector<GameObject*> moving_;
  std::vector<float> bases_;
  long frame_ = 0;
};

double Percentile99(const std::vector<double>& values) {
  if (values.empty()) return 0;
  std::vector<double> sorted(values);
  std::sort(sorted.begin(), sorted.end());
  size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Besides the aggregates over repetitions, the 99th percentile of single frames.
void BM_RopeFrame(benchmark::State& state) {
  FrameScene scene;
  std::vector<double> frames;
  frames.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    scene.Step();
    frames.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  state.counters["pieces"] = scene.pieces();
  state.counters["frameP99us"] = Percentile99(frames);
}
BENCHMARK(BM_RopeFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("p99", Percentile99);

}  // namespace
