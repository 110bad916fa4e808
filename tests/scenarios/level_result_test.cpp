/*
 * Runs the real game in-process on the shipped content, with simulated HTTP and a seeded save, and
 * checks how levels load and end. Each test launches a level, sets its outcome through
 * LevelManager, steps frames by hand and then reads the trace records the engine left. Launch has
 * to come first, since the frame helper and the game singletons depend on a running engine.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/launch.h"
#include "app/scenes.h"
#include "data/datacontroller.h"
#include "desktop/screenshot.h"
#include "game/game_controller.h"
#include "game/level_manager.h"
#include "game/result_panel.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// A shipped starter level played to its result by asking the level directly (the hand that
// would ask joins later): the whole sequence of character, sounds and popup runs for real.
class LevelResultTest : public ::testing::Test {
 protected:
  void Launch(int currentLevel) {
    LaunchOptions options;
    options.contentRoots = {DefaultContentDir()};
    options.firstScene = kGameScene;
    options.trace = &trace;
    options.config = {{"Datacontroller", {{"debug", true}}}};
    options.http.simulated = true;
    // Seeds the save before the first scene reads it. Levels count from 0 here, so Launch(1)
    // starts the second level with the highest also at 1.
    options.prepare = [currentLevel](Engine& e) {
      e.store().SetString("savedata",
                          "{\"tut\":3,\"currentLevel\":" + std::to_string(currentLevel) +
                              ",\"hightestLevel\":" + std::to_string(currentLevel) + "}");
    };
    engine.reset();  // one game process at a time
    engine = LaunchGame(options);
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }
  // Gives the trace time of the first opening, or -1 if the popup never opened, which is why
  // callers assert a value above 0.
  double PopupOpenedAt(const std::string& name) {
    for (auto& r : trace.OfType("popup"))
      if (r["name"] == name && r["open"] == true) return r["t"].get<double>();
    return -1;
  }

  // Declared before the engine so that it is destroyed after it: the engine holds a pointer to
  // this capture.
  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
};

TEST_F(LevelResultTest, EveryStarterLevelLoadsWithoutWarnings) {
  for (int level = 0; level < 5; ++level) {
    // The capture outlives each launch, so an earlier level's warnings would otherwise be reported
    // under this level's number.
    trace.records.clear();
    Launch(level);
    ASSERT_NE(LevelManager::instance.get(), nullptr) << "level " << level + 1;
    EXPECT_NE(LevelManager::instance->charController, nullptr);
    for (auto& r : trace.OfType("log"))
      EXPECT_NE(r["level"], "warning") << "level " << level + 1 << ": " << r["text"];
  }
}

TEST_F(LevelResultTest, AWinOpensTheResultPopupAfterTheCharactersFinish) {
  Launch(1);
  double asked = engine->time().unscaledTime;
  LevelManager::instance->CheckState(2);
  // 300 frames of 1/60 s make 5 s, beyond the 4 s limit checked below.
  Frames(5 * 60);
  double opened = PopupOpenedAt("ResultPanel_0");
  ASSERT_GT(opened, 0);
  // Half a second to the finishing animation, its length, then one more second.
  EXPECT_GT(opened - asked, 1.5);
  EXPECT_LT(opened - asked, 4.0);
  // The save began at 1, so winning level index 1 moves it to 2.
  EXPECT_EQ(Datacontroller::instance->saveData.hightestLevel, 2);
  EXPECT_EQ(trace.OfType("haptic").size(), 1u);
  bool winSound = false;
  for (auto& r : trace.OfType("sound")) winSound |= r["source"] == "soundpopUpWin";
  EXPECT_TRUE(winSound);
  EXPECT_TRUE(GameController::instance->resultPanel->btnNext->activeSelf());
}

TEST_F(LevelResultTest, TheResultPopupDrawsWithAllItsArt) {
  Launch(2);
  LevelManager::instance->CheckState(1);
  Frames(5 * 60);
  ASSERT_GT(PopupOpenedAt("ResultPanel_0"), 0);
  testing::TempDir dir;
  std::string file = (dir.path() / "lose.png").string();
  if (const char* keep = std::getenv("WRAPPLE_KEEP_PICTURES"))
    file = std::string(keep) + "/lose.png";
  // Drops what the launch and the loss logged, so that only warnings from drawing count below.
  trace.records.clear();
  ASSERT_TRUE(RenderToPng(*engine, 540, 1170, file));
  EXPECT_TRUE(std::filesystem::exists(file));
  for (auto& r : trace.OfType("log")) EXPECT_NE(r["level"], "warning") << r["text"];
}

}  // namespace
}  // namespace wrapple
