// Scrolling the level grid of a 300-level catalogue: one frame per scroll step, rows that
// leave the viewport recycled for the rows that come in.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/scenes.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "engine/engine.h"
#include "engine/ui/recycling_list.h"
#include "ui/manager_level_mode1.h"
#include "ui/manager_slot_level.h"
#include "ui/ui_builder.h"
#include "ui/ui_properties.h"

namespace {

using namespace wrapple;

class GridScene {
 public:
  explicit GridScene(int levels) {
    ResetProcessStatics();
    engine_ = std::make_unique<Engine>(EngineOptions{});
    engine_->application().screenWidth = 1080;
    engine_->application().screenHeight = 2340;
    RegisterSelectLevelTemplate(*engine_);
    for (int i = 1; i <= levels; ++i) DataParam::createLevel.info.push_back({i, i});
    {
      Engine::BuildScope scope(*engine_);
      engine_->CreateGameObject("Datacontroller")
          ->AddComponent<Datacontroller>()
          ->Configure({{"debug", false}}, {});
      GameObject* canvas = ui::Canvas(*engine_);
      screen_ = canvas->AddComponent<UIProperties>();
      screen_->parentPopUp = &canvas->transform();
    }
    Datacontroller::instance->saveData.hightestLevel = levels / 2;
    screen_->ShowSelectLevel();
    Frame();
  }
  void Frame() { engine_->Frame(1.0 / 60); }
  RecyclingList& list() { return *screen_->selectLevel->scroller; }
  int RowViews() const {
    int views = 0;
    for (auto& o : engine_->objects()) views += o->GetComponent<ManagerSlotLevel>() != nullptr;
    return views;
  }

 private:
  std::unique_ptr<Engine> engine_;
  UIProperties* screen_ = nullptr;
};

// `range(0)` thousandths of the list per frame: 2 is about a fifth of a row, 20 two rows.
void BM_GridScrollFrame(benchmark::State& state) {
  GridScene scene(300);
  float step = static_cast<float>(state.range(0)) / 1000.0f;
  float position = 1;
  int views = scene.RowViews();
  for (auto _ : state) {
    position -= step;
    if (position <= 0 || position >= 1) step = -step;  // down to the end, then back up
    scene.list().SetVerticalNormalizedPosition(position);
    scene.Frame();
  }
  state.counters["rowViewsBefore"] = views;
  state.counters["rowViewsAfter"] = scene.RowViews();
  state.counters["rowsOnScreen"] = static_cast<double>(scene.list().visibleDataIndices().size());
}
BENCHMARK(BM_GridScrollFrame)->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond);

// The same frame with the grid standing still, for comparison.
void BM_GridStillFrame(benchmark::State& state) {
  GridScene scene(300);
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_GridStillFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
