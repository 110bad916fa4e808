#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/level_map.h"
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

nlohmann::json GameScenario(const std::string& save, nlohmann::json steps, double until) {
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
  int shown;             // the level both labels name
  bool allDone = false;  // every shipped level won: the numbers above count from the list's end
};

void PrintTo(const PlayCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuPlayTest : public ::testing::TestWithParam<PlayCase> {};

// Leaving a won level by the grid (or quitting) keeps the won level current; the label above
// Play already names the next one, and Play must open that one.
TEST_P(MenuPlayTest, PlayOpensTheLevelTheLabelNames) {
  const PlayCase& c = GetParam();
  const int count = testing::ShippedLevelCount();
  ASSERT_GT(count, 10);
  const int current = c.allDone ? count - 1 : c.currentLevel;
  const int highest = c.allDone ? count : c.hightestLevel;
  const std::string shown = std::to_string(c.allDone ? count : c.shown);
  nlohmann::json scenario = {{"seed", 1},
                             {"online", false},
                             {"config", {{"Datacontroller", {{"debug", true}}}}},
                             {"store", {{"savedata", Save(current, highest)}}},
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
  EXPECT_EQ(states[0]["labels"]["TxtLevel"], "Level " + shown + "/" + std::to_string(count));
  EXPECT_EQ(states[1]["scene"], "Mode1");
  EXPECT_EQ(states[1]["labels"]["TxtCrrLevel"], "Level " + shown);
  EXPECT_EQ(states[1]["save"]["hightestLevel"], highest);
}

INSTANTIATE_TEST_SUITE_P(Progress, MenuPlayTest,
                         ::testing::Values(PlayCase{"WonAndLeftByTheGrid", 3, 4, 5},
                                           PlayCase{"ReplayedAnOldLevel", 1, 10, 11},
                                           PlayCase{"FreshInstall", 0, 0, 1},
                                           PlayCase{"EveryLevelDone", 0, 0, 0, true}),
                         [](const ::testing::TestParamInfo<PlayCase>& info) {
                           return info.param.name;
                         });

// ---- Crates light up while wrapped

// A pointer gesture in world units, one step every `step` seconds from `at` on.
struct Gesture {
  nlohmann::json steps = nlohmann::json::array();
  double at = 0.5;

  void Press(float x, float y) { Add("press", x, y); }
  void Move(float x, float y, double step = 0.3) {
    at += step;
    Add("move", x, y);
  }
  void Release(double after = 0.3) {
    at += after;
    steps.push_back({{"at", at}, {"release", true}});
  }
  void Dump(const nlohmann::json& names, double after = 0.25) {
    steps.push_back({{"at", at + after}, {"dump", "objects"}, {"names", names}});
  }

 private:
  void Add(const char* kind, float x, float y) {
    steps.push_back({{"at", at}, {kind, {x, y}}, {"space", "world"}});
  }
};

const nlohmann::json* Named(const nlohmann::json& record, const std::string& name) {
  for (auto& o : record["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

// Level 2's crate: the arm hooked over its top-left corner (clear of the blades on its other
// side), let go of, and hooked again.
TEST(CrateOutlineTest, TheCrateLightsUpEveryTimeTheArmWrapsIt) {
  Gesture g;
  g.Press(0.78f, -3.55f);
  const float over[][2] = {{-0.7f, -1},   {-0.7f, 1},    {-0.7f, 2},
                           {-0.5f, 2.8f}, {-0.2f, 3.0f}, {-0.05f, 3.1f}};
  for (int round = 0; round < 3; ++round) {
    for (auto& p : over) g.Move(p[0], p[1]);
    g.Dump({"crate", "outline"});
    g.at += 0.3;
    for (int i = 4; i >= 0; --i) g.Move(over[i][0], over[i][1]);
    g.Dump({"crate", "outline"});
  }
  testing::TempDir dir;
  auto run = testing::RunSim(dir, GameScenario(Save(1, 1), g.steps, g.at + 0.5));
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto dumps = run.OfType("objects");
  ASSERT_EQ(dumps.size(), 6u);
  for (std::size_t i = 0; i < dumps.size(); ++i) {
    bool wrapped = i % 2 == 0;
    SCOPED_TRACE((wrapped ? "wrapped, time " : "let go, time ") + std::to_string(i / 2 + 1));
    const nlohmann::json* crate = Named(dumps[i], "crate");
    const nlohmann::json* outline = Named(dumps[i], "outline");
    ASSERT_TRUE(crate && outline);
    EXPECT_EQ((*crate)["tag"], wrapped ? "boxwraped" : "boxnormal");
    EXPECT_EQ((*outline)["drawn"], wrapped);
  }
}

// ---- After a win

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

std::vector<std::string> GoalNames(int map) {
  std::string file = "level" + std::to_string(map) + ".tmj";
  std::ifstream in(std::string(WRAPPLE_TEST_DATA) + "/../content/AllLevel/" + file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto parsed = ParseLevelMap(text, file);
  std::vector<std::string> names;
  if (!parsed.map) return names;
  for (const MapLayer& layer : parsed.map->layers)
    if (layer.name == "boxWin")
      for (const MapObject& o : layer.objects) names.push_back(o.name);
  return names;
}

float ArmLength(const nlohmann::json& rope) {
  float length = 0;
  const auto& p = rope["points"];
  for (std::size_t i = 1; i < p.size(); ++i)
    length += std::hypot(p[i][0].get<float>() - p[i - 1][0].get<float>(),
                         p[i][1].get<float>() - p[i - 1][1].get<float>());
  return length;
}

struct WinCase {
  const char* name;
  int level;
};

void PrintTo(const WinCase& c, std::ostream* os) {
  *os << c.name;
}

class AfterAWinTest : public ::testing::TestWithParam<WinCase> {};

// Each level's own solution, looked at once the result popup is up: every goal caught is in
// the hand, and the hand is back at the character on a short arm.
TEST_P(AfterAWinTest, EveryGoalIsHomeInTheHandAndTheArmIsIn) {
  const WinCase& c = GetParam();
  nlohmann::json scenario = ReadJson(std::string(WRAPPLE_TEST_DATA) + "/scenarios/levels/level" +
                                     std::to_string(c.level) + "_win.json");
  ASSERT_FALSE(scenario.is_discarded());
  std::vector<std::string> goals = GoalNames(c.level);
  ASSERT_FALSE(goals.empty());
  double end = scenario["until"].get<double>() - 0.05;
  nlohmann::json names = goals;
  scenario["steps"].push_back({{"at", end}, {"dump", "objects"}, {"names", names}});
  scenario["steps"].push_back({{"at", end}, {"dump", "rope"}});
  testing::TempDir dir;
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  ASSERT_EQ(run.OfType("state").back()["level"]["stateLevel"], 2) << "the solution still wins";
  auto objects = run.OfType("objects").back()["objects"];
  ASSERT_EQ(objects.size(), goals.size());
  for (auto& goal : objects) {
    EXPECT_TRUE(goal["active"].get<bool>()) << goal["name"];
    EXPECT_EQ(goal["parent"], "posOriginal") << goal["name"] << " stayed behind";
  }
  EXPECT_LT(ArmLength(run.OfType("rope").back()), 1.0f) << "the arm is still out";
}

INSTANTIATE_TEST_SUITE_P(
    Solutions, AfterAWinTest,
    ::testing::Values(WinCase{"GemCarriesTheCharacter", 5}, WinCase{"FruitIsOnlyTouched", 9},
                      WinCase{"TwoStarsSideBySide", 10}, WinCase{"TwoStarsFarApart", 35}),
    [](const ::testing::TestParamInfo<WinCase>& info) { return info.param.name; });

// ---- The gameplay buttons at a result

struct ResultCase {
  const char* name;
  int level;
  std::vector<std::vector<float>> drag;  // world points from the hand's start; then let go
};

void PrintTo(const ResultCase& c, std::ostream* os) {
  *os << c.name;
}

class BarsAtAResultTest : public ::testing::TestWithParam<ResultCase> {};

// Through the whole result sequence the controls at the bottom only ever move down and those
// at the top only up, until all of them are off the screen.
TEST_P(BarsAtAResultTest, TheButtonsLeaveByTheNearestEdge) {
  const ResultCase& c = GetParam();
  Gesture g;
  g.Press(0.78f, -3.55f);
  for (auto& p : c.drag) g.Move(p[0], p[1]);
  g.Release();
  const std::vector<std::string> bottom = {"BtnHint", "BtnSkipGameplay"};
  const std::vector<std::string> top = {"TxtCrrLevel", "BtnShop"};
  std::vector<std::string> names = bottom;
  names.insert(names.end(), top.begin(), top.end());
  for (double t = 0.3; t < 7.0; t += 1.0 / 30)
    g.steps.push_back({{"at", t}, {"dump", "objects"}, {"names", names}});
  nlohmann::json scenario = GameScenario(Save(c.level - 1, c.level - 1), g.steps, 7.0);
  testing::TempDir dir;
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto popups = run.OfType("popup");
  ASSERT_FALSE(popups.empty());
  ASSERT_EQ(popups.back()["name"], "ResultPanel_0") << "the level had its result";
  constexpr float kScreenHeight = 2340;
  auto dumps = run.OfType("objects");
  ASSERT_FALSE(dumps.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    bool atBottom = std::find(bottom.begin(), bottom.end(), name) != bottom.end();
    std::optional<float> last;
    for (auto& dump : dumps) {
      const nlohmann::json* o = Named(dump, name);
      ASSERT_TRUE(o);
      if (!(*o)["active"].get<bool>()) continue;  // the hint goes at once
      float y = (*o)["screen"][1].get<float>();
      if (last) {
        if (atBottom)
          EXPECT_LE(y, *last + 0.01f) << "at " << dump["t"];
        else
          EXPECT_GE(y, *last - 0.01f) << "at " << dump["t"];
      }
      last = y;
    }
    const nlohmann::json* end = Named(dumps.back(), name);
    float y = (*end)["screen"][1].get<float>(), height = (*end)["screen"][3].get<float>();
    if (atBottom)
      EXPECT_LE(y + height, 0) << "still on the screen";
    else
      EXPECT_GE(y, kScreenHeight) << "still on the screen";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Results, BarsAtAResultTest,
    ::testing::Values(
        ResultCase{"Win", 1, {{0.19f, -1.76f}, {-0.41f, 0.03f}, {-1.0f, 1.81f}, {-1.6f, 3.6f}}},
        ResultCase{"Loss", 4, {{0.7f, -4.0f}, {0.6f, -4.6f}, {0.6f, -5.2f}}}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return info.param.name; });

// ---- The hand stays in sight

struct ScreenCase {
  const char* name;
  int width, height;
  float orthographicSize;  // the camera's for that shape of screen
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.name;
}

class HandInSightTest : public ::testing::TestWithParam<ScreenCase> {};

// A level with nothing in the drags' way: the outcome tests' first level, its star moved to a
// corner the hand never comes near.
void WriteOpenLevel(const testing::TempDir& dir) {
  auto map = ReadJson(std::string(WRAPPLE_TEST_DATA) +
                      "/scenarios/outcomes/content/AllLevel/level101.tmj");
  for (auto& layer : map["layers"])
    if (layer["name"] == "boxWin")
      for (auto& star : layer["objects"]) star.update({{"x", 30.0}, {"y", 180.0}});
  dir.Write("overlay/AllLevel/level201.tmj", map.dump());
  dir.Write("overlay/TextAsset/Level.json", R"({"version":"t","info":[{"level":1,"prefab":201}]})");
}

// Drags that run on past every edge of the screen: the whole hand stays in the camera's view,
// and reaches its edge.
TEST_P(HandInSightTest, TheHandStopsAtTheEdgeOfTheView) {
  const ScreenCase& c = GetParam();
  const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
  // Each way twice over, so that the finger travels farther than the screen.
  const float drags[][4] = {{0.5f, 0.98f, 0.5f, 0.02f}, {0.5f, 0.98f, 0.5f, 0.02f},
                            {0.5f, 0.02f, 0.5f, 0.98f}, {0.5f, 0.02f, 0.5f, 0.98f},
                            {0.98f, 0.5f, 0.02f, 0.5f}, {0.98f, 0.5f, 0.02f, 0.5f},
                            {0.02f, 0.5f, 0.98f, 0.5f}, {0.02f, 0.5f, 0.98f, 0.5f}};
  nlohmann::json steps = nlohmann::json::array();
  double at = 0.5;
  for (auto& d : drags) {
    steps.push_back(
        {{"at", at}, {"drag", {{d[0] * w, d[1] * h}, {d[2] * w, d[3] * h}}}, {"seconds", 1.6}});
    for (int i = 1; i <= 38; ++i)
      steps.push_back({{"at", at + 0.05 * i}, {"dump", "objects"}, {"names", {"Hand"}}});
    at += 2.0;
  }
  nlohmann::json scenario = GameScenario(Save(0, 0), steps, at);
  scenario["screen"] = {c.width, c.height};
  testing::TempDir dir;
  WriteOpenLevel(dir);
  auto run = testing::RunSim(dir, scenario, "--content-overlay '" + dir.str() + "/overlay'");
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  const float radius = 0.5f * std::hypot(0.5f, 0.4f);  // half the hand picture's diagonal
  const float halfHeight = c.orthographicSize, halfWidth = halfHeight * w / h;
  float lowest = 0, highest = 0, leftmost = 0, rightmost = 0;
  for (auto& dump : run.OfType("objects")) {
    auto p = dump["objects"][0]["position"];
    float x = p[0].get<float>(), y = p[1].get<float>();
    EXPECT_LE(std::fabs(x), halfWidth - radius + 1e-4f) << "at " << dump["t"];
    EXPECT_LE(std::fabs(y), halfHeight - radius + 1e-4f) << "at " << dump["t"];
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
    leftmost = std::min(leftmost, x);
    rightmost = std::max(rightmost, x);
  }
  EXPECT_NEAR(lowest, -(halfHeight - radius), 1e-3f);
  EXPECT_NEAR(highest, halfHeight - radius, 1e-3f);
  EXPECT_NEAR(leftmost, -(halfWidth - radius), 1e-3f);
  EXPECT_NEAR(rightmost, halfWidth - radius, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, HandInSightTest,
                         ::testing::Values(ScreenCase{"Tall", 1080, 2340, 7.7f},
                                           ScreenCase{"Short", 1080, 1920, 6.4f}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           return info.param.name;
                         });

// ---- The arm's piece limit

// A level of its own: a round crate of 72 corners (so that one frame's sweep bends the arm at
// several of them) and a star out of the way.
void WriteRoundCrateLevel(const testing::TempDir& dir) {
  auto map = ReadJson(std::string(WRAPPLE_TEST_DATA) +
                      "/scenarios/outcomes/content/AllLevel/level101.tmj");
  nlohmann::json corners = nlohmann::json::array();
  for (int k = 0; k < 72; ++k) {
    double a = 2 * 3.14159265358979 * k / 72;
    corners.push_back({{"x", 80 * std::cos(a)}, {"y", 80 * std::sin(a)}});
  }
  for (auto& layer : map["layers"]) {
    if (layer["name"] == "boxnormal")
      layer["objects"] = {{{"id", 20},
                           {"name", "ball"},
                           {"type", ""},
                           {"rotation", 0},
                           {"visible", true},
                           {"x", 350.0},
                           {"y", 630.0},
                           {"width", 0},
                           {"height", 0},
                           {"polygon", corners}}};
    if (layer["name"] == "boxWin")
      for (auto& star : layer["objects"]) star.update({{"x", 600.0}, {"y", 100.0}});
  }
  map["nextobjectid"] = 21;
  dir.Write("overlay/AllLevel/level201.tmj", map.dump());
  dir.Write("overlay/TextAsset/Level.json", R"({"version":"t","info":[{"level":1,"prefab":201}]})");
}

// The hand circles the crate for long enough that the arm reaches its limit of 200 pieces
// again and again: no frame ever shows more, each time the bends go at once, and the player
// steers on.
TEST(ArmPieceLimitTest, NoFrameShowsMorePiecesThanTheLimit) {
  testing::TempDir dir;
  WriteRoundCrateLevel(dir);
  const float pixelsPerUnit = 2340 / 15.4f;  // the tall screen's camera
  auto screen = [&](float x, float y) {
    return nlohmann::json{540 + x * pixelsPerUnit, 1170 + y * pixelsPerUnit};
  };
  nlohmann::json path = {screen(0.78f, -3.55f), screen(0, -0.3f)};
  constexpr int kLoops = 18, kPerLoop = 12;
  for (int k = 0; k <= kLoops * kPerLoop; ++k) {
    double a = -3.14159265358979 / 2 + 2 * 3.14159265358979 * k / kPerLoop;
    path.push_back(screen(1.5f * static_cast<float>(std::cos(a)),
                          1.2f + 1.5f * static_cast<float>(std::sin(a))));
  }
  const double seconds = kLoops * 0.7;
  nlohmann::json steps = {{{"at", 0.5}, {"drag", path}, {"seconds", seconds}}};
  for (int frame = 30; frame < (0.5 + seconds) * 60; ++frame)
    steps.push_back({{"at", frame / 60.0}, {"dump", "rope"}});
  nlohmann::json scenario = GameScenario(Save(0, 0), steps, 0.6 + seconds);
  auto run = testing::RunSim(dir, scenario, "--content-overlay '" + dir.str() + "/overlay'");
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  int most = 0, resets = 0, previous = 0, grownAfterReset = 0;
  for (auto& rope : run.OfType("rope")) {
    int pieces = rope["pieces"].get<int>();
    EXPECT_LE(pieces, 200) << "at " << rope["t"];
    most = std::max(most, pieces);
    if (previous == 200 && pieces == 1) ++resets;
    if (resets > 0 && pieces > 50) grownAfterReset = resets;
    previous = pieces;
  }
  EXPECT_EQ(most, 200);
  EXPECT_GE(resets, 2);
  EXPECT_EQ(grownAfterReset, resets) << "the arm bends again after each reset";
}

// ---- Pendulums stand still once the level is decided

// Level 14's pendulum, watched four times a second: swinging while the player steers, and
// still for the last three seconds, after a catch let go (its solution) or a loss on spikes.
TEST(PendulumFreezeTest, ThePendulumStopsWithEverythingDeadly) {
  nlohmann::json win =
      ReadJson(std::string(WRAPPLE_TEST_DATA) + "/scenarios/levels/level14_win.json");
  ASSERT_FALSE(win.is_discarded());
  Gesture spikes;
  spikes.Press(0.78f, -3.55f);
  spikes.Move(1.0f, -1.5f);
  spikes.Move(1.2f, 0.3f);
  nlohmann::json loss = GameScenario(Save(13, 13), spikes.steps, 6.0);
  for (auto* scenario : {&win, &loss}) {
    SCOPED_TRACE(scenario == &win ? "win" : "loss");
    const double until = (*scenario)["until"].get<double>();
    for (double t = 0.25; t < until; t += 0.25)
      (*scenario)["steps"].push_back(
          {{"at", t}, {"dump", "objects"}, {"names", {"pendulum pivot"}}});
    (*scenario)["steps"].push_back({{"at", until - 0.05}, {"dump", "state"}});
    testing::TempDir dir;
    auto run = testing::RunSim(dir, *scenario);
    ASSERT_EQ(run.exitCode, 0) << run.traceText;
    EXPECT_EQ(run.OfType("state").back()["level"]["stateLevel"], scenario == &win ? 2 : 1);
    std::vector<std::pair<double, float>> swing;
    for (auto& dump : run.OfType("objects"))
      swing.emplace_back(dump["t"].get<double>(), dump["objects"][0]["rotation"].get<float>());
    ASSERT_GT(swing.size(), 16u);
    EXPECT_NE(swing[0].second, swing[2].second) << "it swings while the player steers";
    for (auto& [t, angle] : swing) {
      if (t < until - 3) continue;
      EXPECT_EQ(angle, swing.back().second) << "at " << t;
    }
  }
}

// ---- The rating popup

// Level 6 offers the rating once; the player closes it without rating and plays on.
TEST(RatingPopupTest, ItClosesWithoutARating) {
  std::string save = R"({"tut":3,"currentLevel":5,"hightestLevel":5,"showIntro":true})";
  Gesture g;
  g.at = 1.5;
  g.Press(0.78f, -3.55f);
  g.Move(-1.0f, -3.0f);
  g.Dump({"Hand"});
  nlohmann::json steps = {{{"at", 1.0}, {"dump", "state"}},
                          {{"at", 1.2}, {"tap", "BtnCloseRating"}},
                          {{"at", 1.4}, {"dump", "state"}}};
  steps.insert(steps.end(), g.steps.begin(), g.steps.end());
  testing::TempDir dir;
  auto run = testing::RunSim(dir, GameScenario(save, steps, 2.5));
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto states = run.OfType("state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["popups"], nlohmann::json::array({"Ratingpanel_0"}));
  EXPECT_EQ(states[1]["popups"], nlohmann::json::array());
  EXPECT_EQ(states[1]["save"]["rated"], true) << "offered once";
  EXPECT_TRUE(run.OfType("open_url").empty());
  std::vector<std::string> ads;  // what the game asked of its ad controller
  for (auto& r : run.OfType("ad"))
    if (!r.contains("format")) ads.push_back(r["op"]);
  ASSERT_GE(ads.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(ads.end() - 2, ads.end()),
            (std::vector<std::string>{"hide_mrec", "show_banner"}));
  auto hand = run.OfType("objects").back()["objects"][0]["position"];
  EXPECT_LT(hand[0].get<float>(), 0) << "the level is played again after the popup";
}

// ---- The level grid

nlohmann::json MenuScenario(int hightestLevel, nlohmann::json steps, double until) {
  nlohmann::json scenario =
      GameScenario(Save(hightestLevel, hightestLevel), std::move(steps), until);
  scenario.erase("start");
  return scenario;
}

// The screen rectangle of the slot showing `number`, from a dump of the slots' "Text" labels.
std::optional<std::vector<float>> SlotLabel(const nlohmann::json& dump, int number) {
  for (auto& o : dump["objects"])
    if (o["active"].get<bool>() && o.value("text", "") == std::to_string(number))
      return o["screen"].get<std::vector<float>>();
  return std::nullopt;
}

bool Inside(const std::vector<float>& inner, const std::vector<float>& outer) {
  return inner[0] >= outer[0] - 0.5f && inner[1] >= outer[1] - 0.5f &&
         inner[0] + inner[2] <= outer[0] + outer[2] + 0.5f &&
         inner[1] + inner[3] <= outer[1] + outer[3] + 0.5f;
}

struct GridCase {
  const char* name;
  int highest;
  std::vector<int> whole;  // slots, by the number they show, that open fully in view
};

void PrintTo(const GridCase& c, std::ostream* os) {
  *os << c.name;
}

class GridOpensTest : public ::testing::TestWithParam<GridCase> {};

// The grid opens on the first levels for as long as the highest one fits beside them, and
// never with a row cut in half at its top.
TEST_P(GridOpensTest, TheFirstLevelsAndTheHighestShowWhole) {
  const GridCase& c = GetParam();
  nlohmann::json steps = {{{"at", 4.0}, {"tap", "ActiveSelectMap"}},
                          {{"at", 4.5}, {"dump", "objects"}, {"names", {"Text", "Scroller"}}}};
  testing::TempDir dir;
  auto run = testing::RunSim(dir, MenuScenario(c.highest, steps, 4.6));
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto dump = run.OfType("objects").at(0);
  const nlohmann::json* scroller = Named(dump, "Scroller");
  ASSERT_TRUE(scroller);
  auto view = (*scroller)["screen"].get<std::vector<float>>();
  for (int number : c.whole) {
    auto slot = SlotLabel(dump, number);
    ASSERT_TRUE(slot) << "no slot " << number;
    EXPECT_TRUE(Inside(*slot, view)) << "slot " << number << " is cut off";
  }
  for (auto& o : dump["objects"]) {
    if (o["name"] != "Text" || !o["active"].get<bool>()) continue;
    auto slot = o["screen"].get<std::vector<float>>();
    bool topCut = slot[1] + slot[3] > view[1] + view[3] + 0.5f && slot[1] < view[1] + view[3];
    EXPECT_FALSE(topCut) << "slot " << o["text"] << " is cut by the top of the grid";
  }
}

INSTANTIATE_TEST_SUITE_P(Progress, GridOpensTest,
                         ::testing::Values(GridCase{"Level4Next", 3, {1, 2, 3, 4, 5, 6}},
                                           GridCase{"Level10Next", 9, {1, 2, 3, 10}},
                                           GridCase{"Level21Next", 20, {21}}),
                         [](const ::testing::TestParamInfo<GridCase>& info) {
                           return info.param.name;
                         });

// The mouse wheel over the grid scrolls it, five notches down and back up.
TEST(GridWheelTest, TheWheelScrollsTheGrid) {
  nlohmann::json names = {"Text", "Scroller"};
  nlohmann::json steps = {{{"at", 4.0}, {"tap", "ActiveSelectMap"}},
                          {{"at", 4.5}, {"dump", "objects"}, {"names", names}},
                          {{"at", 4.6}, {"scroll", {540, 1170}}, {"by", -5}},
                          {{"at", 4.8}, {"dump", "objects"}, {"names", names}},
                          {{"at", 4.9}, {"scroll", {540, 1170}}, {"by", 5}},
                          {{"at", 5.1}, {"dump", "objects"}, {"names", names}}};
  testing::TempDir dir;
  auto run = testing::RunSim(dir, MenuScenario(0, steps, 5.2));
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto dumps = run.OfType("objects");
  ASSERT_EQ(dumps.size(), 3u);
  auto before = SlotLabel(dumps[0], 10), down = SlotLabel(dumps[1], 10),
       back = SlotLabel(dumps[2], 10);
  ASSERT_TRUE(before && down && back);
  EXPECT_GT((*down)[1] - (*before)[1], 300) << "five notches move the grid up by rows";
  EXPECT_NEAR((*back)[1], (*before)[1], 0.5f) << "and five back bring it to the top again";
  EXPECT_TRUE(SlotLabel(dumps[1], 19)) << "later levels scroll into view";
}

// A tap on a locked level says "not yet" where the player looks: the slot itself shakes, and
// nothing else happens.
TEST(GridLockedTapTest, ALockedSlotShakesWhenTapped) {
  nlohmann::json steps = {{{"at", 4.0}, {"tap", "ActiveSelectMap"}},
                          {{"at", 4.5}, {"tap", "BtnSelectLevel"}, {"arg", "5"}}};
  for (double t = 4.5; t < 5.2; t += 1.0 / 60)
    steps.push_back({{"at", t}, {"dump", "objects"}, {"names", {"Text"}}});
  steps.push_back({{"at", 5.3}, {"dump", "state"}});
  testing::TempDir dir;
  auto run = testing::RunSim(dir, MenuScenario(0, steps, 5.4));
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  float rest = 0, left = 1e9f, right = -1e9f;
  for (auto& dump : run.OfType("objects")) {
    auto slot = SlotLabel(dump, 5);
    ASSERT_TRUE(slot);
    if (dump["t"].get<double>() < 4.51) rest = (*slot)[0];
    left = std::min(left, (*slot)[0]);
    right = std::max(right, (*slot)[0]);
  }
  EXPECT_GE(right - left, 40) << "a shake big enough to see";
  auto last = SlotLabel(run.OfType("objects").back(), 5);
  EXPECT_NEAR((*last)[0], rest, 0.5f) << "and it ends where it began";
  auto state = run.OfType("state").back();
  EXPECT_EQ(state["scene"], "Taptoplay");
  EXPECT_EQ(state["save"]["currentLevel"], 0);
}

}  // namespace
}  // namespace wrapple::play_feel
