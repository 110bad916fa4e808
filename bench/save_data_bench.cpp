// Saving and loading the player's three records through the data controller, on a real file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "app/scenes.h"
#include "data/datacontroller.h"
#include "engine/engine.h"

namespace {

namespace fs = std::filesystem;
using namespace wrapple;

class BenchGame {
 public:
  BenchGame()
      : dir_(fs::temp_directory_path() /
             ("wrapple-save-bench-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(dir_);
    ResetProcessStatics();
    EngineOptions options;
    options.storePath = StorePath();
    engine_ = std::make_unique<Engine>(options);
    Engine::BuildScope scope(*engine_);
    controller_ = engine_->CreateGameObject("Datacontroller")->AddComponent<Datacontroller>();
    // A catalogue of six skins, as shipped.
    nlohmann::json shop = {{"shopInfo", nlohmann::json::array()}};
    for (int i = 0; i < 6; ++i) shop["shopInfo"].push_back({{"typeShop", i == 0 ? 1 : 0}});
    controller_->Configure({{"debug", false}}, shop);
  }
  ~BenchGame() {
    engine_.reset();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string StorePath() const { return (dir_ / "store.sqlite3").string(); }
  Engine& engine() { return *engine_; }
  Datacontroller& controller() { return *controller_; }

  // A player some way into the game.
  void Progress(int variant) {
    SaveData& s = controller_->saveData;
    s.currentLevel = 40 + variant % 2;
    s.hightestLevel = 57;
    s.session = 12;
    s.tut = 3;
    s.currentHand = 2;
    s.countVideoForRemoveAds = 17;
    s.showIntro = s.rated = true;
    controller_->saveMoreGame.indexClicked = {1, 4, 6};
    for (std::size_t i = 0; i < controller_->saveShop.size(); i += 2)
      controller_->saveShop[i].unlock = true;
  }

 private:
  fs::path dir_;
  std::unique_ptr<Engine> engine_;
  Datacontroller* controller_ = nullptr;
};

// Three texts written and committed in one durable transaction; values change every time.
void BM_SaveThreeRecords(benchmark::State& state) {
  BenchGame game;
  int variant = 0;
  for (auto _ : state) {
    game.Progress(++variant);
    game.controller().SaveData();
  }
}
BENCHMARK(BM_SaveThreeRecords)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Opening the store file and reading the three records into the controller.
void BM_LoadThreeRecords(benchmark::State& state) {
  BenchGame game;
  game.Progress(1);
  game.controller().SaveData();
  for (auto _ : state) {
    game.engine().store().Open(game.StorePath());
    game.controller().LoadAllData();
    benchmark::DoNotOptimize(game.controller().saveData.currentLevel);
  }
}
BENCHMARK(BM_LoadThreeRecords)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
