#include <gtest/gtest.h>

#include "support/sim_run.h"

namespace wrapple {
namespace {

// A fresh install from the start-up screen: ten taps on the hidden control, which unlocks every
// level, so that Tap to play opens the last one (120, where the second intro card shows first
// and is closed), one drag there, then back to the level grid from the result popup.
nlohmann::json UnlockPlayAndComeBack() {
  nlohmann::json steps = nlohmann::json::array();
  for (int i = 0; i < 10; ++i) steps.push_back({{"at", 4.0 + 0.1 * i}, {"tap", "BtnHack"}});
  steps.push_back({{"at", 5.2}, {"dump", "state"}});
  steps.push_back({{"at", 5.5}, {"tap", "BtnTaptoplay"}});
  steps.push_back({{"at", 7.2}, {"tap", "CloseMeButPlayMusic"}});
  const double level = 6.8;  // the game scene shows at 6.6 s
  const double path[][2] = {{0.78, -3.55}, {0.19, -1.76}, {-0.41, 0.03}, {-1.0, 1.81}, {-1.6, 3.6}};
  for (int i = 0; i < 5; ++i)
    steps.push_back({{"at", level + 1.0 + 0.1 * i},
                     {i == 0 ? "press" : "move", {path[i][0], path[i][1]}},
                     {"space", "world"}});
  steps.push_back({{"at", level + 2.6}, {"release", true}});
  steps.push_back({{"at", 15.2}, {"tap", "BtnSelectLevel"}});  // the result popup's
  steps.push_back({{"at", 17.5}, {"dump", "state"}});
  steps.push_back({{"at", 18.0}, {"quit", true}});
  // The unlocked last level brings six kinds never met; their cards are not this flow's
  // subject.
  return {{"seed", 1},      {"online", false},
          {"cards", false}, {"config", {{"Datacontroller", {{"debug", true}}}}},
          {"steps", steps}, {"until", 19.0}};
}

// The ad controller's operations between the scene switches, as "op" or "op:position"; the
// network's own records (those with a format) are left out.
std::vector<std::vector<std::string>> AdsPerScene(const testing::SimResult& run) {
  std::vector<std::vector<std::string>> perScene;
  for (auto& r : run.records) {
    if (r["type"] == "scene") perScene.emplace_back();
    if (r["type"] != "ad" || r.contains("format") || perScene.empty()) continue;
    perScene.back().push_back(
        r["op"].get<std::string>() +
        (r.contains("position") ? ":" + r["position"].get<std::string>() : ""));
  }
  return perScene;
}

TEST(MenuFlowTest, HiddenUnlockThenBackFromALevelOpensTheGridAndCountsTheRunOnce) {
  testing::TempDir dir;
  auto run = testing::RunSim(dir, UnlockPlayAndComeBack());
  ASSERT_EQ(run.exitCode, 0) << run.traceText;

  std::vector<std::string> scenes;
  for (auto& r : run.OfType("scene")) scenes.push_back(r["name"]);
  ASSERT_EQ(scenes, (std::vector<std::string>{"Startup", "Taptoplay", "Mode1", "Taptoplay"}));

  auto ads = AdsPerScene(run);
  EXPECT_EQ(ads[1], (std::vector<std::string>{"show_banner", "show_mrec:center", "show_app_open",
                                              "hide_mrec"}));
  // Back on the grid: the banner only; no centred rectangle over the grid, no app-open ad.
  EXPECT_EQ(ads[3], std::vector<std::string>{"show_banner"});

  auto states = run.OfType("state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["scene"], "Taptoplay");
  // Every shipped level.
  EXPECT_EQ(states[0]["save"]["hightestLevel"],
            states[0]["dataParam"]["createLevel"]["info"].size());
  EXPECT_EQ(states[0]["save"]["searchLevel"], true);
  EXPECT_EQ(states[0]["save"]["session"], 1);
  EXPECT_EQ(states[1]["scene"], "Taptoplay");
  EXPECT_EQ(states[1]["popups"], nlohmann::json::array({"SelectLevel_0"}));
  EXPECT_EQ(states[1]["save"]["session"], 1);

  auto shop = nlohmann::json::parse(run.OfType("end")[0]["store"]["saveshop"].get<std::string>());
  for (auto& skin : shop) EXPECT_EQ(skin["unlock"], true);
}

TEST(MenuFlowTest, TheIntroOkButtonClosesItWithTheGameMusic) {
  testing::TempDir dir;
  nlohmann::json scenario = {
      {"seed", 1},
      {"start", "Mode1"},
      {"store", {{"savedata", R"({"currentLevel":3,"hightestLevel":3})"}}},
      {"steps", {{{"at", 1.0}, {"tap", "CloseMeButPlayMusic"}}, {{"at", 1.5}, {"quit", true}}}},
      {"until", 2.0}};
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  std::vector<std::pair<std::string, bool>> popups;
  for (auto& r : run.OfType("popup")) popups.emplace_back(r["name"], r["open"]);
  EXPECT_EQ(popups, (std::vector<std::pair<std::string, bool>>{{"IntroPanel_0", true},
                                                               {"IntroPanel_0", false}}));
  auto music = run.OfType("music");
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music.back()["clip"], "music_play");
  EXPECT_EQ(music.back()["volume"], 1.0);
  // The first voice line came before the tap; the later ones never do.
  int voices = 0;
  for (auto& r : run.OfType("sound"))
    voices += r["clip"].get<std::string>().rfind("voice_", 0) == 0;
  EXPECT_EQ(voices, 1);
}

}  // namespace
}  // namespace wrapple
