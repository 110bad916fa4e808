/*
 * Each test gives RunSim a scenario and a fresh temporary directory, then judges the run by its
 * exit code and trace records alone. The button tests start straight in Mode1 on a prepared
 * savedata record, so no menu or loading bar comes first. State records come from the dump steps,
 * so the times of those steps decide which moment the checks see.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/sim_run.h"

namespace wrapple {
namespace {

// The game scene driven by taps on its buttons, read back from the trace.
TEST(GameSceneScenarioTest, ShopOpensAndClosesAndHintShowsInTestMode) {
  testing::TempDir dir;
  nlohmann::json scenario = {
      {"start", "Mode1"},
      {"config", {{"Datacontroller", {{"anAds", true}}}}},
      {"store", {{"savedata", R"({"tut":3,"currentLevel":1,"hightestLevel":1})"}}},
      {"steps",
       {{{"at", 0.5}, {"tap", "BtnShop"}},
        {{"at", 1.0}, {"dump", "state"}},
        {{"at", 1.2}, {"tap", "CloseMe"}},
        {{"at", 1.5}, {"tap", "BtnHint"}},
        {{"at", 2.0}, {"dump", "state"}}}},
      {"until", 2.5}};
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto popups = run.OfType("popup");
  // Exactly two records, the shop opening and closing: the hint tap at 1.5 must not open a popup
  // of its own. The assertion also guards the indexed reads below.
  ASSERT_EQ(popups.size(), 2u) << run.traceText;
  EXPECT_EQ(popups[0]["name"], "ShopPanel_0");
  EXPECT_EQ(popups[0]["open"], true);
  EXPECT_EQ(popups[1]["open"], false);
  auto states = run.OfType("state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["popups"], nlohmann::json::array({"ShopPanel_0"}));
  EXPECT_EQ(states[0]["level"]["hint"], false);
  EXPECT_EQ(states[1]["level"]["hint"], true);
  // A won level reads 2 here, so 0 shows that the hint did not finish the level.
  EXPECT_EQ(states[1]["level"]["stateLevel"], 0);
  EXPECT_NEAR(states[1]["camera"]["orthographicSize"].get<double>(), 7.7, 1e-5);
  bool clicked = false;
  for (auto& r : run.OfType("sound")) clicked |= r["clip"] == "click";
  EXPECT_TRUE(clicked);
}

TEST(GameSceneScenarioTest, SkipInTestModeMovesToTheNextLevelAtOnce) {
  testing::TempDir dir;
  nlohmann::json scenario = {
      {"start", "Mode1"},
      {"config", {{"Datacontroller", {{"anAds", true}}}}},
      {"store", {{"savedata", R"({"tut":3,"currentLevel":2,"hightestLevel":2})"}}},
      {"steps",
       {{{"at", 0.5}, {"tap", "BtnSkip"}, {"arg", "skip"}}, {{"at", 1.0}, {"dump", "state"}}}},
      {"until", 1.2}};
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  // The start and one reload. The tap is at 0.5 and the run ends at 1.2, so a change behind the
  // 1.1 s loading bar would come too late to be counted.
  EXPECT_EQ(run.OfType("scene").size(), 2u);
  auto state = run.OfType("state").at(0);
  EXPECT_EQ(state["save"]["currentLevel"], 3);
  EXPECT_EQ(state["save"]["hightestLevel"], 3);
}

// The first level's solution: press on the hand, drag to the star, let go.
TEST(GameSceneScenarioTest, LevelOneIsWonByItsSolution) {
  std::ifstream in(std::string(WRAPPLE_TEST_DATA) + "/scenarios/levels/level1_win.json");
  ASSERT_TRUE(in.good());
  nlohmann::json scenario = nlohmann::json::parse(in);
  testing::TempDir dir;
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  bool resultShown = false;
  for (auto& r : run.OfType("popup"))
    resultShown |= r["name"] == "ResultPanel_0" && r["open"] == true;
  EXPECT_TRUE(resultShown);
  // The last dump is the one taken after the win. Levels count from 0, so winning the first one
  // raises hightestLevel from 0 to 1.
  auto state = run.OfType("state").back();
  EXPECT_EQ(state["level"]["stateLevel"], 2);
  EXPECT_EQ(state["save"]["hightestLevel"], 1);
}

}  // namespace
}  // namespace wrapple
