// The arm's frame step at its worst: 149 pieces wound around 30 boxes that sway with the whole
// arm, so that every bend is tested and every piece swept each frame, among 20 obstacles that
// move on their own, and as many more still crates out of the arm's way as the argument asks
// (up to 1,000 colliders in all); the hand carries a kinematic body and a trigger, as the
// game's does. Timed alone and as the whole engine frame that runs it (the
// physics steps with their contacts, every component's Update). Besides the time of single
// frames, the heap allocations of the steady frame are counted: there must be none.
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
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/level_manager.h"
#include "hand/rope.h"
#include "rope_alloc_count.h"

namespace {

using namespace wrapple;

class WorstArm {
 public:
  static constexpr int kPieces = 149;

  explicit WorstArm(int stillCrates = 0) : engine_(EngineOptions{}) {
    level_ = engine_.CreateGameObject("level")->AddComponent<LevelManager>();
    LevelManager::instance = MakeRef(level_);
    engine_.GetSystem<PhysicsWorld>().gravity = {0, 0, 0};
    // A 6 x 5 grid of boxes, 3 apart.
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 6; ++column) {
        int i = row * 6 + (row % 2 ? 5 - column : column);  // in the order the hand visits them
        Vector3 at{-7.5f + 3.0f * static_cast<float>(column), -6 + 3.0f * static_cast<float>(row),
                   0};
        boxes_.resize(30);
        boxes_[static_cast<size_t>(i)] = AddBox("box", at, "boxnormal");
      }
    // Twenty obstacles sliding in lanes above the grid, where the arm never goes.
    for (int i = 0; i < 20; ++i)
      obstacles_.push_back(
          AddBox("obstacle",
                 {-9.0f + 0.9f * static_cast<float>(i), 9.0f + 1.2f * static_cast<float>(i % 4), 0},
                 "Untagged"));
    // Still crates in rows below the grid, where the arm never goes.
    for (int i = 0; i < stillCrates; ++i)
      AddBox("crate",
             {-20.0f + 0.8f * static_cast<float>(i % 50),
              -12.0f - 0.8f * static_cast<float>(i / 50), 0},
             "boxnormal");
    shoulder_ = engine_.CreateGameObject("shoulder");
    shoulder_->transform().SetLocalPosition({-10, -6, 0});
    hand_ = engine_.CreateGameObject("hand");
    hand_->transform().SetLocalPosition({-9, -6, 0});
    // The hand feels what it touches, as the game's does: a kinematic body with a trigger, so
    // that every physics step of the whole frame compares its pairs.
    auto* body = hand_->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* touch = hand_->AddComponent<SphereCollider>();
    touch->SetRadius(0.3f);
    touch->isTrigger = true;
    {
      Engine::BuildScope scope(engine_);
      // Updated by hand below: the benchmark times the arm's step alone.
      rope_ = engine_.CreateGameObject("rope")->AddComponent<RopeBase>();
      rope_->_frontEnd = shoulder_->ref();
      rope_->_backEnd = hand_->ref();
      rope_->_ignoreLayer = "Rope";
      rope_->WrapDistance = 0.05f;
      level_->ConnectArm(*rope_);
      rope_->MaxPieceCount = kPieces + 1;  // the bend pass still runs on every frame
      rope_->gameObject().AddComponent<FrameArm>(*this);
    }
    for (GameObject* o : boxes_) boxBases_.push_back(o->transform().localPosition());
    for (GameObject* o : obstacles_) obstacleBases_.push_back(o->transform().localPosition());
    shoulderBase_ = shoulder_->transform().localPosition();
    handBase_ = hand_->transform().localPosition();
    Wind();
  }
  ~WorstArm() { LevelManager::instance = nullptr; }

  // One frame: the boxes, the shoulder and the hand sway together, the obstacles slide.
  void Move() {
    ++frame_;
    float t = static_cast<float>(frame_);
    Vector3 sway{0.2f * std::sin(t * 0.05f), 0.15f * std::sin(t * 0.07f), 0};
    for (size_t i = 0; i < boxes_.size(); ++i)
      boxes_[i]->transform().SetLocalPosition(boxBases_[i] + sway);
    shoulder_->transform().SetLocalPosition(shoulderBase_ + sway);
    hand_->transform().SetLocalPosition(handBase_ + sway);
    for (size_t i = 0; i < obstacles_.size(); ++i)
      obstacles_[i]->transform().SetLocalPosition(
          obstacleBases_[i] + Vector3{std::sin(t * 0.03f + static_cast<float>(i)), 0, 0});
  }
  // The arm's frame step.
  void Step() { rope_->MainUpdate(); }
  // The engine's whole frame; the arm takes its step in it.
  void Frame() {
    wholeFrames_ = true;
    engine_.Frame(1.0 / 60);
  }
  int pieces() const { return rope_->GetPiecesCount(); }

 private:
  GameObject* AddBox(const char* name, Vector3 at, const char* tag) {
    GameObject* box = engine_.CreateGameObject(name);
    box->transform().SetLocalPosition(at);
    box->tag = tag;
    box->AddComponent<MeshFilter>()->sharedMesh = Mesh::Box({1, 1});
    box->AddComponent<MeshRenderer>();
    box->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    return box;
  }

  // The hand circles each box in turn, a turn and a quarter, and moves on to the next, while
  // everything sways as it will in the timed frames, so that loose bends go as they are made.
  // It stops where the arm, settled, has exactly kPieces pieces.
  void Wind() {
    std::vector<Vector3> path;
    for (int lap = 0; lap < 4; ++lap)
      for (size_t i = 0; i < boxes_.size(); ++i)
        for (int k = 0; k <= 50; ++k) {
          float a = -3.14159265f / 2 + 2.5f * 3.14159265f * static_cast<float>(k) / 50;
          Vector3 to = boxBases_[i] + Vector3{1.2f * std::cos(a), 1.2f * std::sin(a), 0};
          Vector3 from = path.empty() ? handBase_ : path.back();
          int steps = std::max(1, static_cast<int>(std::ceil(Vector3::Distance(from, to) / 0.1f)));
          for (int s = 1; s <= steps; ++s)
            path.push_back(from +
                           (to - from) * (static_cast<float>(s) / static_cast<float>(steps)));
        }
    for (Vector3 at : path) {
      handBase_ = at;
      Move();
      Step();
      if (pieces() < kPieces) continue;
      for (int k = 0; k < 20; ++k) {
        Move();
        Step();
      }
      if (pieces() == kPieces) return;
    }
  }

  // Until the first whole frame the arm steps only when told, as the winding needs.
  class FrameArm : public Component {
   public:
    explicit FrameArm(WorstArm& arm) : arm_(arm) {}
    void Update() override {
      if (arm_.wholeFrames_) arm_.Step();
    }

   private:
    WorstArm& arm_;
  };
  friend class FrameArm;

  Engine engine_;
  bool wholeFrames_ = false;
  LevelManager* level_ = nullptr;
  RopeBase* rope_ = nullptr;
  GameObject* shoulder_ = nullptr;
  GameObject* hand_ = nullptr;
  std::vector<GameObject*> boxes_;
  std::vector<GameObject*> obstacles_;
  std::vector<Vector3> boxBases_;
  std::vector<Vector3> obstacleBases_;
  Vector3 shoulderBase_;
  Vector3 handBase_;
  long frame_ = 0;
};

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

// Arguments: still crates besides the 50 colliders of the arm's scene; the arm's step alone (0)
// or the whole engine frame (1).
void BM_RopeWorstFrame(benchmark::State& state) {
  WorstArm arm(static_cast<int>(state.range(0)));
  bool whole = state.range(1) != 0;
  int wound = arm.pieces();
  auto step = [&] { whole ? arm.Frame() : arm.Step(); };
  for (int k = 0; k < 10; ++k) {  // warm the buffers up
    arm.Move();
    step();
  }
  int startPieces = arm.pieces();
  std::vector<double> frames;
  frames.reserve(1 << 20);
  std::size_t allocated = 0;
  int changedPieces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    arm.Move();
    state.ResumeTiming();
    std::size_t before = bench::AllocationCount();
    auto start = std::chrono::steady_clock::now();
    step();
    auto stop = std::chrono::steady_clock::now();
    allocated += bench::AllocationCount() - before;
    frames.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    if (arm.pieces() != startPieces) ++changedPieces;
  }
  state.counters["wound"] = wound;
  state.counters["pieces"] = startPieces;
  state.counters["frameMedianUs"] = Percentile(frames, 0.5);
  state.counters["frameP99Us"] = Percentile(frames, 0.99);
  state.counters["allocsPerFrame"] =
      static_cast<double>(allocated) / static_cast<double>(frames.size());
  state.counters["framesWithOtherPieceCount"] = changedPieces;
}
BENCHMARK(BM_RopeWorstFrame)
    ->ArgNames({"stillCrates", "wholeFrame"})
    ->ArgsProduct({{0, 950}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace
