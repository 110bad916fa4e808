#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/sim_run.h"

namespace wrapple::play_feel_two {
namespace {

// What the player meets around the puzzle once the faults are mended: the pause, a loss that
// says what happened, stars, first meetings, the game's small responses and the ending.

const std::string kScenarios = std::string(WRAPPLE_TEST_DATA) + "/scenarios";

nlohmann::json Load(const std::string& name) {
  std::ifstream in(kScenarios + "/" + name);
  nlohmann::json scenario = nlohmann::json::parse(in);
  scenario.erase("expect");
  return scenario;
}

std::string Save(int currentLevel, int hightestLevel, int tut = 3) {
  return nlohmann::json{{"tut", tut},
                        {"currentLevel", currentLevel},
                        {"hightestLevel", hightestLevel},
                        {"rated", true},
                        {"showIntro", true}}
      .dump();
}

nlohmann::json Level(int currentLevel, nlohmann::json steps, double until) {
  return {{"seed", 1},
          {"online", false},
          {"config", {{"Datacontroller", {{"debug", true}}}}},
          {"store", {{"savedata", Save(currentLevel, currentLevel)}}},
          {"start", "Mode1"},
          {"steps", std::move(steps)},
          {"until", until}};
}

nlohmann::json Tap(double at, const std::string& name) {
  return {{"at", at}, {"tap", name}};
}
nlohmann::json State(double at) {
  return {{"at", at}, {"dump", "state"}};
}
nlohmann::json Objects(double at, std::vector<std::string> names) {
  return {{"at", at}, {"dump", "objects"}, {"names", names}};
}

std::vector<std::string> Scenes(const testing::SimResult& run) {
  std::vector<std::string> names;
  for (auto& r : run.OfType("scene")) names.push_back(r["name"]);
  return names;
}

const nlohmann::json* Named(const nlohmann::json& record, const std::string& name) {
  for (auto& o : record["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

std::vector<std::string> Ops(const testing::SimResult& run, double from) {
  std::vector<std::string> ops;
  for (auto& r : run.OfType("ad"))
    if (r["t"].get<double>() >= from && !r.contains("format"))
      ops.push_back(r["op"].get<std::string>() +
                    (r.contains("position") ? ":" + r["position"].get<std::string>() : ""));
  return ops;
}

// ---- The pause

// Level 25's blade travels between its waypoints while the level is played.
TEST(PausePopupTest, TheLevelStandsStillUntilResume) {
  testing::TempDir dir;
  auto run = testing::RunSim(
      dir,
      Level(24,
            {Objects(0.9, {"blade"}), Tap(1.0, "BtnPause"), Objects(1.1, {"blade"}), State(1.5),
             Objects(2.5, {"blade"}), Tap(2.6, "BtnResume"), State(2.8), Objects(3.5, {"blade"})},
            3.6));
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto states = run.OfType("state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["popups"], nlohmann::json::array({"PausePanel_0"}));
  EXPECT_EQ(states[1]["popups"], nlohmann::json::array());
  auto at = run.OfType("objects");
  ASSERT_EQ(at.size(), 4u);
  auto x = [&](int i) { return (*Named(at[i], "blade"))["position"][0].get<double>(); };
  EXPECT_EQ(x(1), x(2)) << "paused for 1.4 s";
  EXPECT_NE(x(0), x(1)) << "moving before";
  EXPECT_NE(x(2), x(3)) << "and after";
}

struct PauseWayCase {
  const char* name;
  const char* button;
  bool adBreak;  // passes the interstitial gate (the ad is closed a second later)
  std::vector<std::string> scenes;
  std::vector<std::string> popupsAfter;
};

void PrintTo(const PauseWayCase& c, std::ostream* os) {
  *os << c.button;
}

class PauseWayTest : public ::testing::TestWithParam<PauseWayCase> {};

// Restart goes the replay's way, Levels the result popup's way back to the grid, both through
// the interstitial gate; Settings opens over the pause and gives it back when closed.
TEST_P(PauseWayTest, EachButtonGoesItsWay) {
  const PauseWayCase& c = GetParam();
  nlohmann::json steps = {Tap(1.0, "BtnPause"), Tap(1.5, c.button), State(4.0)};
  if (c.adBreak) steps.push_back(Tap(2.5, "AdClose"));
  std::sort(steps.begin(), steps.end(), [](auto& a, auto& b) { return a["at"] < b["at"]; });
  nlohmann::json scenario = Level(4, steps, 4.5);
  scenario["ads"] = {{"interstitial", {{"fill", true}, {"close_after", 0.5}}},
                     {"banner", {{"fill", true}}}};
  scenario["dataParam"] = {{"onBanner", true}, {"timeDelayShowAds", 0}};
  testing::TempDir dir;
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  EXPECT_EQ(Scenes(run), c.scenes);
  auto states = run.OfType("state");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0]["popups"], nlohmann::json(c.popupsAfter));
  auto ops = Ops(run, 1.5);
  EXPECT_EQ(std::find(ops.begin(), ops.end(), "show_inter") != ops.end(), c.adBreak);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PauseWayTest,
    ::testing::Values(
        PauseWayCase{"Restart", "BtnRestart", true, {"Mode1", "Mode1"}, {}},
        PauseWayCase{"Levels", "BtnPauseLevels", true, {"Mode1", "Taptoplay"}, {"SelectLevel_0"}},
        PauseWayCase{
            "Settings", "BtnPauseSetting", false, {"Mode1"}, {"PausePanel_0", "SettingPopUp_0"}}),
    [](const ::testing::TestParamInfo<PauseWayCase>& info) { return info.param.name; });

// The settings opened from the pause move the game scene's ads as they do in the menu while
// open, and give back the game's own: the banner, no medium rectangle over the level.
TEST(PausePopupTest, SettingsFromThePauseGiveTheLevelItsOwnAdsBack) {
  nlohmann::json scenario = Level(4,
                                  {Tap(1.0, "BtnPause"), Tap(1.5, "BtnPauseSetting"),
                                   Tap(2.5, "CloseMe"), State(3.0), Tap(3.5, "BtnResume")},
                                  4.0);
  scenario["ads"] = {{"banner", {{"fill", true}}}, {"mrec", {{"fill", true}}}};
  scenario["dataParam"] = {{"onBanner", true}, {"onMrect", true}};
  testing::TempDir dir;
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  EXPECT_EQ(Ops(run, 1.5), (std::vector<std::string>{"show_mrec:bottom", "hide_banner", "hide_mrec",
                                                     "show_banner"}));
  EXPECT_EQ(run.OfType("state")[0]["popups"], nlohmann::json::array({"PausePanel_0"}));
}

// Only while the level is played: over a result there is nothing to pause.
TEST(PausePopupTest, NoPauseOnceTheLevelIsDecided) {
  nlohmann::json scenario = Load("outcomes/lose_normal_spikes.json");
  scenario["steps"].push_back(Tap(3.0, "BtnPause"));
  scenario["steps"].push_back(State(3.2));
  std::sort(scenario["steps"].begin(), scenario["steps"].end(),
            [](auto& a, auto& b) { return a["at"] < b["at"]; });
  testing::TempDir dir;
  auto run =
      testing::RunSim(dir, scenario, "--content-overlay '" + kScenarios + "/outcomes/content'");
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  for (auto& r : run.OfType("popup")) EXPECT_NE(r["name"], "PausePanel_0");
}

// ---- A loss you can read

// The hand's or the arm's fault, and a return short of goals, in every language.
TEST(LossCauseTest, ThePopupNamesTheCauseInThePlayersLanguage) {
  struct Case {
    const char* outcome;
    const char* language;
    const char* line;
  };
  const Case cases[] = {
      {"lose_arm_swept_across_spikes", "English", "The arm touched the spikes"},
      {"lose_arm_swept_across_spikes", "Spanish", "El brazo tocó los pinchos"},
      {"lose_arm_swept_across_spikes", "Vietnamese", "Cánh tay chạm vào gai nhọn"},
      {"lose_move_blade", "Spanish", "La sierra atrapó la mano"},
      {"two_stars_one_caught", "Spanish", "Solo volvieron 1 de 2 estrellas"},
      {"two_stars_one_caught", "Vietnamese", "Chỉ mang về được 1 trên 2 ngôi sao"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outcome) + " in " + c.language);
    nlohmann::json scenario = Load("outcomes/" + std::string(c.outcome) + ".json");
    scenario["store"]["language"] = c.language;
    testing::TempDir dir;
    auto run =
        testing::RunSim(dir, scenario, "--content-overlay '" + kScenarios + "/outcomes/content'");
    ASSERT_EQ(run.exitCode, 0) << run.traceText;
    EXPECT_EQ(run.OfType("state").back()["labels"]["CauseText"], c.line);
  }
}

// The arm stays as the spikes caught it while the figure plays its fall, and the spot that
// touched flashes where the arm met them.
TEST(LossCauseTest, TheArmKeepsItsPoseAndTheSpotFlashes) {
  nlohmann::json scenario = Load("outcomes/lose_arm_swept_across_spikes.json");
  nlohmann::json steps = nlohmann::json::array();
  for (auto& s : scenario["steps"])
    if (!s.contains("dump") && !s.contains("release")) steps.push_back(s);
  for (double t : {2.5, 4.5}) {
    steps.push_back({{"at", t}, {"dump", "rope"}});
    steps.push_back(Objects(t, {"LoseFlash"}));
  }
  scenario["steps"] = steps;
  scenario["until"] = 4.6;
  testing::TempDir dir;
  auto run =
      testing::RunSim(dir, scenario, "--content-overlay '" + kScenarios + "/outcomes/content'");
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto ropes = run.OfType("rope");
  ASSERT_EQ(ropes.size(), 2u);
  // 2.5 s is just after the touch, 4.5 s late in the fall: the same arm, point for point.
  EXPECT_EQ(ropes[0]["points"], ropes[1]["points"]);
  EXPECT_EQ(ropes[0]["pieces"], ropes[1]["pieces"]);
  auto flashes = run.OfType("objects");
  ASSERT_EQ(flashes.size(), 2u);
  for (auto& f : flashes) {
    const nlohmann::json* flash = Named(f, "LoseFlash");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ((*flash)["active"], true);
    EXPECT_EQ((*flash)["drawn"], true);
  }
  // On the arm's line from the shoulder to the hand, where the spikes lie.
  auto p = (*Named(flashes[0], "LoseFlash"))["position"];
  EXPECT_NEAR(p[1].get<double>(), 0.0, 1.5);
}

// ---- Stars

struct StarCase {
  const char* name;
  int level;           // 0-based
  std::string stored;  // saveprogress before the win; empty: none
  int earned;
  int kept;
};

void PrintTo(const StarCase& c, std::ostream* os) {
  *os << c.name;
}

class StarsTest : public ::testing::TestWithParam<StarCase> {};

// The recorded drags of levels 1, 9 and 13 bend 0, 3 and 6 times against pars of 0, 1 and 2:
// one of each band, level 9's on the edge of two stars. The best result stays.
TEST_P(StarsTest, BendsAgainstTheParAndTheBestIsKept) {
  const StarCase& c = GetParam();
  nlohmann::json scenario = Load("levels/level" + std::to_string(c.level + 1) + "_win.json");
  if (!c.stored.empty()) scenario["store"]["saveprogress"] = c.stored;
  scenario["steps"].push_back({{"at", scenario["until"].get<double>() - 0.05}, {"quit", true}});
  testing::TempDir dir;
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto states = run.OfType("state");
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back()["level"]["stateLevel"], 2);
  EXPECT_EQ(states.back()["level"]["stars"], c.earned);
  auto saved =
      nlohmann::json::parse(run.OfType("end")[0]["store"]["saveprogress"].get<std::string>());
  EXPECT_EQ(saved["stars"][c.level], c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, StarsTest,
    ::testing::Values(
        StarCase{"ThreeWithinPar", 0, "", 3, 3}, StarCase{"TwoWithinTwoMore", 8, "", 2, 2},
        StarCase{"OneBeyond", 12, "", 1, 1},
        StarCase{"ABetterOneStays", 8, R"({"stars":[3,3,3,3,3,3,3,3,3],"seen":[]})", 2, 3},
        StarCase{"AWorseOneIsRaised", 8, R"({"stars":[3,3,3,3,3,3,3,3,1],"seen":[]})", 2, 2}),
    [](const ::testing::TestParamInfo<StarCase>& info) { return info.param.name; });

// ---- First meetings

// Level 25 brings a star, spikes and a moving blade: three cards, one after the other, before
// the level moves; met once, never again.
TEST(NewThingCardTest, EachNewKindHasItsCardOnce) {
  nlohmann::json scenario = Level(24,
                                  {State(0.5),
                                   Objects(0.5, {"blade"}),
                                   Tap(1.0, "BtnCardOk"),
                                   State(1.2),
                                   Tap(1.5, "BtnCardOk"),
                                   State(1.7),
                                   Objects(1.9, {"blade"}),
                                   Tap(2.0, "BtnCardOk"),
                                   State(2.2),
                                   Objects(3.0, {"blade"}),
                                   {{"at", 3.1}, {"quit", true}}},
                                  3.5);
  scenario["cards"] = true;
  testing::TempDir dir;
  const std::string store = "--store '" + (dir.path() / "store.db").string() + "'";
  auto run = testing::RunSim(dir, scenario, store);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto states = run.OfType("state");
  ASSERT_EQ(states.size(), 4u);
  const char* titles[] = {"A star", "Spikes", "A moving saw"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(states[i]["popups"], nlohmann::json::array({"NewThingCard_0"}));
    EXPECT_EQ(states[i]["labels"]["Title"], titles[i]);
  }
  EXPECT_EQ(states[3]["popups"], nlohmann::json::array());
  EXPECT_EQ(states[3]["progress"]["seen"], nlohmann::json::array({"WinObj", "Normal", "Move"}));
  // The level waits under the cards, then plays.
  auto blade = run.OfType("objects");
  ASSERT_EQ(blade.size(), 3u);
  auto x = [&](int i) { return (*Named(blade[i], "blade"))["position"][0].get<double>(); };
  EXPECT_EQ(x(0), x(1));
  EXPECT_NE(x(1), x(2));

  // The same level again, on the same store: nothing new, no card.
  scenario["store"].erase("savedata");
  scenario["steps"] = nlohmann::json::array({State(0.5)});
  scenario["until"] = 0.6;
  auto again = testing::RunSim(dir, scenario, store);
  ASSERT_EQ(again.exitCode, 0) << again.traceText;
  EXPECT_EQ(again.OfType("state")[0]["popups"], nlohmann::json::array());
}

// Every kind of hazard and goal is found in a level that holds it and has its card, the shooter
// through its bullets and the hidden trap while hidden: each outcome level's own kind is the one
// left to meet. Its card once; the level played again on the same store shows none.
TEST(NewThingCardTest, EveryKindIsMetWhereItFirstAppears) {
  struct Case {
    const char* outcome;
    const char* kind;
    const char* title;
  };
  const Case cases[] = {
      {"win_star", "WinObj", "A star"},
      {"win_gem_carries_the_character", "WinObj2", "A gem"},
      {"win_fruit", "WinObj3", "Fruit"},
      {"lose_normal_spikes", "Normal", "Spikes"},
      {"lose_trap_display", "TrapDisplay", "Hidden spikes"},
      {"lose_move_blade", "Move", "A moving saw"},
      {"lose_move_scale_box", "MoveScaleBox", "A sliding saw"},
      {"lose_con_lac_pendulum", "ConLac", "A swinging saw"},
      {"lose_shot", "Shot", "A cannon"},
      {"lose_laser", "Laser", "A laser"},
  };
  const std::vector<std::string> all = {"WinObj",      "WinObj2", "WinObj3",      "Normal",
                                        "TrapDisplay", "Move",    "MoveScaleBox", "ConLac",
                                        "Shot",        "Laser"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    std::vector<std::string> others;
    for (const std::string& kind : all)
      if (kind != c.kind) others.push_back(kind);
    nlohmann::json scenario = Load("outcomes/" + std::string(c.outcome) + ".json");
    scenario["cards"] = true;
    scenario["store"]["saveprogress"] =
        nlohmann::json{{"stars", nlohmann::json::array()}, {"seen", others}}.dump();
    scenario["steps"] = {
        State(0.5), Tap(1.0, "BtnCardOk"), State(1.2), {{"at", 1.3}, {"quit", true}}};
    scenario["until"] = 1.4;
    testing::TempDir dir;
    const std::string options = "--content-overlay '" + kScenarios +
                                "/outcomes/content' --store '" +
                                (dir.path() / "store.db").string() + "'";
    auto run = testing::RunSim(dir, scenario, options);
    ASSERT_EQ(run.exitCode, 0) << run.traceText;
    auto states = run.OfType("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["popups"], nlohmann::json::array({"NewThingCard_0"}));
    EXPECT_EQ(states[0]["labels"]["Title"], c.title);
    EXPECT_EQ(states[1]["popups"], nlohmann::json::array());
    EXPECT_EQ(states[1]["progress"]["seen"].back(), c.kind);

    scenario["store"] = nlohmann::json::object({{"savedata", scenario["store"]["savedata"]}});
    scenario["steps"] = nlohmann::json::array({State(0.5)});
    scenario["until"] = 0.6;
    auto again = testing::RunSim(dir, scenario, options);
    ASSERT_EQ(again.exitCode, 0) << again.traceText;
    EXPECT_EQ(again.OfType("state")[0]["popups"], nlohmann::json::array());
  }
}

// Only what is new: with the spikes and the gem met before, the blade's card alone. A run
// straight in the level (a recorded drag) shows none unless it asks.
TEST(NewThingCardTest, OnlyKindsNotMetAndOnlyWhenAsked) {
  struct Case {
    const char* name;
    nlohmann::json cards;
    const char* seen;
    std::vector<std::string> popups;
  };
  const Case cases[] = {
      {"some met", true, R"({"stars":[],"seen":["Normal","WinObj2"]})", {"NewThingCard_0"}},
      {"all met", true, R"({"stars":[],"seen":["Move","Normal","WinObj2"]})", {}},
      {"not asked", nullptr, R"({"stars":[],"seen":[]})", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json scenario = Level(4, nlohmann::json::array({State(0.5)}), 0.6);
    if (!c.cards.is_null()) scenario["cards"] = c.cards;
    scenario["store"]["saveprogress"] = c.seen;
    testing::TempDir dir;
    auto run = testing::RunSim(dir, scenario);
    ASSERT_EQ(run.exitCode, 0) << run.traceText;
    auto state = run.OfType("state")[0];
    EXPECT_EQ(state["popups"], nlohmann::json(c.popups));
    if (!c.popups.empty()) {
      EXPECT_EQ(state["labels"]["Title"], "A moving saw");
    }
  }
}

// ---- The game's small responses

// A bend made by the player ticks; winding the arm back in makes none.
TEST(JuiceTest, EachBendTicksSoftlyWhileThePlayerDrags) {
  nlohmann::json scenario = Load("levels/level2_win.json");
  testing::TempDir dir;
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  double release = 0;
  for (auto& s : scenario["steps"])
    if (s.contains("release")) release = s["at"];
  int during = 0, after = 0;
  for (auto& r : run.OfType("sound"))
    if (r["clip"] == "bend_tick") (r["t"].get<double>() < release ? during : after)++;
  EXPECT_GE(during, 1);
  EXPECT_EQ(after, 0);
}

// The clouds drift across the menu's sky and the sun swells and settles.
TEST(JuiceTest, TheMenuBreathes) {
  nlohmann::json scenario = {
      {"seed", 1},
      {"online", false},
      {"steps", {Objects(4.0, {"Cloud0", "Sun"}), Objects(6.0, {"Cloud0", "Sun"})}},
      {"until", 6.1}};
  testing::TempDir dir;
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto seen = run.OfType("objects");
  ASSERT_EQ(seen.size(), 2u);
  auto rect = [&](int i, const char* name) { return (*Named(seen[i], name))["screen"]; };
  EXPECT_GT(rect(1, "Cloud0")[0].get<double>(), rect(0, "Cloud0")[0].get<double>());
  EXPECT_NE(rect(1, "Sun")[2], rect(0, "Sun")[2]);
}

// ---- The ending

// The last level's win says so; Next still wraps to the first level.
TEST(EndingTest, TheLastLevelsWinSaysSoAndNextWrapsToTheFirst) {
  nlohmann::json scenario =
      Load("levels/level" + std::to_string(testing::ShippedLevelCount()) + "_win.json");
  double until = scenario["until"];
  scenario["steps"].push_back(Tap(until, "BtnNext"));
  scenario["steps"].push_back(State(until + 2.0));
  scenario["until"] = until + 2.1;
  testing::TempDir dir;
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto states = run.OfType("state");
  ASSERT_GE(states.size(), 2u);
  const auto& result = states[states.size() - 2];
  EXPECT_EQ(result["popups"], nlohmann::json::array({"ResultPanel_0"}));
  EXPECT_EQ(result["labels"]["EndingText"], "All levels done — more soon");
  EXPECT_FALSE(result["labels"].contains("DesText"));
  EXPECT_EQ(states.back()["labels"]["TxtCrrLevel"], "Level 1");
}

}  // namespace
}  // namespace wrapple::play_feel_two
