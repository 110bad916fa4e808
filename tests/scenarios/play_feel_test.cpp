#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sim_run.h"

namespace wrapple::play_feel {
namespace {

// What a new player meets around the puzzle itself, played through wrapple-sim as they would.

std::string Save(int currentLevel, int hightestLevel) {
  return nlohmann::json{{"tut", 3},
                        {"currentLevel", currentLevel},
                        {"hightestLevel", hightestLevel},
                        {"rated", true},
                        {"showIntro", true}}
      .dump();
}

[[maybe_unused]] nlohmann::json GameScenario(const std::string& save, nlohmann::json steps,
                                             double until) {
  return {{"seed", 1},
          {"screen", {1080, 2340}},
          {"online", false},
          {"config", {{"Datacontroller", {{"debug", true}}}}},
          {"store", {{"savedata", save}}},
          {"start", "Mode1"},
          {"steps", std::move(steps)},
          {"until", until}};
}

// ---- The menu's Play

struct PlayCase {
  const char* name;
  int currentLevel, hightestLevel;
  const char* menuLabel;
  const char* levelLabel;
};

void PrintTo(const PlayCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuPlayTest : public ::testing::TestWithParam<PlayCase> {};

// Leaving a won level by the grid (or quitting) keeps the won level current; the label above
// Play already names the next one, and Play must open that one.
TEST_P(MenuPlayTest, PlayOpensTheLevelTheLabelNames) {
  const PlayCase& c = GetParam();
  nlohmann::json scenario = {{"seed", 1},
                             {"online", false},
                             {"config", {{"Datacontroller", {{"debug", true}}}}},
                             {"store", {{"savedata", Save(c.currentLevel, c.hightestLevel)}}},
                             {"steps",
                              {{{"at", 4.0}, {"dump", "state"}},
                               {{"at", 4.2}, {"tap", "BtnTaptoplay"}},
                               {{"at", 7.5}, {"dump", "state"}}}},
                             {"until", 7.6}};
  testing::TempDir dir;
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto states = run.OfType("state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["labels"]["TxtLevel"], c.menuLabel);
  EXPECT_EQ(states[1]["scene"], "Mode1");
  EXPECT_EQ(states[1]["labels"]["TxtCrrLevel"], c.levelLabel);
  EXPECT_EQ(states[1]["save"]["hightestLevel"], c.hightestLevel);
}

INSTANTIATE_TEST_SUITE_P(
    Progress, MenuPlayTest,
    ::testing::Values(PlayCase{"WonAndLeftByTheGrid", 3, 4, "Level 5/40", "Level 5"},
                      PlayCase{"ReplayedAnOldLevel", 1, 10, "Level 11/40", "Level 11"},
                      PlayCase{"FreshInstall", 0, 0, "Level 1/40", "Level 1"},
                      PlayCase{"EveryLevelDone", 39, 40, "Level 40/40", "Level 40"}),
    [](const ::testing::TestParamInfo<PlayCase>& info) { return info.param.name; });

}  // namespace
}  // namespace wrapple::play_feel
