#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/sim_run.h"

namespace wrapple {
namespace {

namespace fs = std::filesystem;

// Small levels of their own (tests/scenarios/outcomes/content), one per way a level ends, each
// played by a scenario file beside them that says what the player must see and hear in its
// "expect" member.
const std::string kOutcomes = std::string(WRAPPLE_TEST_DATA) + "/scenarios/outcomes";

std::vector<std::string> OutcomeScenarios() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kOutcomes))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

float Distance(const nlohmann::json& a, const nlohmann::json& b) {
  float dx = a[0].get<float>() - b[0].get<float>(), dy = a[1].get<float>() - b[1].get<float>();
  return std::sqrt(dx * dx + dy * dy);
}

bool Played(const testing::SimResult& run, const std::string& field, const std::string& value) {
  for (auto& r : run.OfType("sound"))
    if (r[field] == value) return true;
  return false;
}

class LevelOutcomeTest : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelOutcomeTest, EndsAsThePlayerExpects) {
  std::ifstream in(kOutcomes + "/" + GetParam() + ".json");
  ASSERT_TRUE(in.good());
  nlohmann::json scenario = nlohmann::json::parse(in);
  nlohmann::json expect = scenario.at("expect");
  testing::TempDir dir;
  auto run = testing::RunSim(dir, scenario, "--content-overlay '" + kOutcomes + "/content'");
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  for (auto& r : run.OfType("log"))
    EXPECT_NE(r["level"], "warning") << "the test level builds cleanly: " << r["text"];

  int opened = 0;
  for (auto& r : run.OfType("popup")) opened += r["name"] == "ResultPanel_0" && r["open"] == true;
  EXPECT_EQ(opened, 1) << "one result popup";
  EXPECT_EQ(run.OfType("haptic").size(), 1u) << "one pulse with the finishing animation";
  EXPECT_TRUE(Played(run, "clip", expect["touch"])) << expect["touch"];
  EXPECT_TRUE(Played(run, "clip", expect["finish"])) << expect["finish"];
  EXPECT_TRUE(Played(run, "source", expect["popupSound"])) << expect["popupSound"];
  // A win and a loss never sound together.
  std::string other = expect["stateLevel"] == 2 ? "soundpopUpLose" : "soundpopUpWin";
  EXPECT_FALSE(Played(run, "source", other));

  // The hand reaching a goal pings at once, before the arm winds back with it.
  if (expect["touch"] == "touch_win") {
    double ping = -1, back = -1;
    for (auto& r : run.OfType("sound")) {
      if (r["clip"] == "touch_goal" && ping < 0) ping = r["t"];
      if (r["clip"] == "touch_win" && back < 0) back = r["t"];
    }
    EXPECT_GE(ping, 0) << "the goal's ping";
    EXPECT_LT(ping, back);
  }

  auto states = run.OfType("state");
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back()["level"]["stateLevel"], expect["stateLevel"]);
  // A loss names what ended it; a win shows its stars, kept as the level's best, and no cause.
  const auto& labels = states.back()["labels"];
  if (expect.contains("cause"))
    EXPECT_EQ(labels.value("CauseText", ""), expect["cause"]);
  else
    EXPECT_FALSE(labels.contains("CauseText")) << labels.dump();
  if (expect.contains("stars")) {
    EXPECT_EQ(states.back()["level"]["stars"], expect["stars"]);
    int level = states.back()["save"]["currentLevel"];
    EXPECT_EQ(states.back()["progress"]["stars"][level], expect["stars"]);
  }
  EXPECT_EQ(states.back()["save"]["hightestLevel"], expect["hightestLevel"]);
  EXPECT_EQ(states.back()["popups"], nlohmann::json::array({"ResultPanel_0"}));

  // Which end the arm is wound in from: the hand comes back along it, or the character is
  // pulled along it to the hand.
  if (expect.contains("armWindsFrom")) {
    auto ropes = run.OfType("rope");
    ASSERT_EQ(ropes.size(), 2u);
    const auto &before = ropes[0]["points"], &during = ropes[1]["points"];
    float shoulderMoved = Distance(before.front(), during.front());
    float handMoved = Distance(before.back(), during.back());
    if (expect["armWindsFrom"] == "shoulder") {
      EXPECT_GT(shoulderMoved, 1.0f);
      EXPECT_LT(handMoved, 0.05f);
    } else {
      EXPECT_GT(handMoved, 1.0f);
      EXPECT_LT(shoulderMoved, 0.3f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, LevelOutcomeTest, ::testing::ValuesIn(OutcomeScenarios()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace wrapple
