#pragma once

#include <gtest/gtest.h>

#include "app/launch.h"
#include "app/scenes.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "engine/render/line_renderer.h"
#include "game/game_controller.h"
#include "game/level_manager.h"
#include "game/obstacles.h"
#include "support/temp_dir.h"
#include "support/test_launch.h"
#include "support/trace_capture.h"

namespace wrapple::testing {

// A deadly object that counts how often the level drives it.
class CountingObstacle : public ObjectLose {
 public:
  int updates = 0;
  void TypeObjectFunc(float) override { ++updates; }
};

// Runs the game scene on a catalogue of `levels` entries whose templates are small test
// levels; the entries listed in `missing` (1-based) have no template. Test templates are
// numbered from kFirstTestTemplate, far past the shipped maps, so that no shipped level map
// stands in for a missing one.
class GameSceneTest : public ::testing::Test {
 protected:
  static constexpr int kFirstTestTemplate = 100001;

  void Launch(int levels, const std::string& savedata, std::vector<int> missing = {},
              int width = 1080, int height = 2340) {
    LaunchOptions options = TestLaunchOptions(
        content, levels, shippedLevels ? 1 : kFirstTestTemplate, kGameScene, trace);
    options.screenWidth = width;
    options.screenHeight = height;
    options.ads = ads;
    options.dataParam = dataParam;
    options.wallClockStart = wallClockStart;
    options.prepare = [levels, missing, savedata, this](Engine& e) {
      e.store().SetString("savedata", savedata);
      for (auto& [key, value] : moreStore) e.store().SetString(key, value);
      for (int i = 1; i <= levels && !shippedLevels; ++i)
        if (std::find(missing.begin(), missing.end(), i) == missing.end())
          e.resources().RegisterTemplate(
              "AllLevel/level" + std::to_string(kFirstTestTemplate - 1 + i),
              [this](Engine& en, Transform* parent) { return BuildTestLevel(en, parent); });
    };
    engine.reset();
    engine = LaunchGame(options);
    Frames(1);
  }

  // Root with a level manager, a hint line of three points, zoom centres and one obstacle.
  GameObject* BuildTestLevel(Engine& e, Transform* parent) {
    GameObject* root = e.CreateGameObject("level", parent);
    auto* level = root->AddComponent<LevelManager>();
    auto child = [&](const char* name, Vector3 at) {
      GameObject* o = e.CreateGameObject(name, &root->transform());
      o->transform().SetLocalPosition(at);
      return o;
    };
    level->centerWinZoom = &child("centerWinZoom", {1, 2, 0})->transform();
    level->centerLoseZoom = &child("centerLoseZoom", {-1, -2, 0})->transform();
    level->centerLoseZoom2 = &child("centerLoseZoom2", {3, 4, 0})->transform();
    level->pointStart = &child("pointStart", {0, -3, 0})->transform();
    GameObject* hint = child("hint", {});
    level->hint = hint->AddComponent<LineRenderer>();
    for (int i = 0; i < 3; ++i)
      e.CreateGameObject("p", &hint->transform())->transform().SetLocalPosition({float(i), 1, 0});
    level->boxlose = child("boxlose", {});
    obstacle = e.CreateGameObject("spikes", &level->boxlose->transform())
                   ->AddComponent<CountingObstacle>();
    level->boxWin = child("boxWin", {});
    child("goal", {})->transform().SetParent(&level->boxWin->transform(), false);
    level->boxnormal = child("boxnormal", {});
    level->indexSoundFinishToLose = 0;
    level->indexSoundFinishToLose2 = 1;
    level->LoadAllHint();
    return root;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }
  GameController& game() { return *GameController::instance; }
  LevelManager& level() { return *LevelManager::instance; }
  SaveData& save() { return Datacontroller::instance->saveData; }

  // The simulated ad network's formats that fill, and launch values of DataParam (see
  // LaunchOptions).
  nlohmann::json ads = nlohmann::json::object();
  nlohmann::json dataParam = nlohmann::json::object();
  double wallClockStart = -1;  // < 0: the system clock
  // The shipped level maps from level 1 on, with their characters, instead of the test levels.
  bool shippedLevels = false;
  // Stored keys besides "savedata", as an earlier run left them.
  std::vector<std::pair<std::string, std::string>> moreStore;
  TempDir content;
  TraceCapture trace;
  std::unique_ptr<Engine> engine;
  CountingObstacle* obstacle = nullptr;
};

}  // namespace wrapple::testing
