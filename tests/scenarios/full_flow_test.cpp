#include <gtest/gtest.h>

#include <fstream>

#include "support/sim_run.h"

namespace wrapple {
namespace {

// A new player's first two runs, through the real start-up (flows/first_run.json): loading
// bar, menu, play, the first star's card, win level 1, next, win level 2, back to the grid,
// level 1 from the grid, win, replay, win, back to the grid, settings (music off, sound off,
// Spanish), quit. Then a second
// run on the same store (flows/second_run.json) opens the menu and quits.
class FullFlowTest : public ::testing::Test {
 protected:
  static nlohmann::json Scenario(const std::string& name) {
    std::ifstream in(std::string(WRAPPLE_TEST_DATA) + "/scenarios/flows/" + name);
    return nlohmann::json::parse(in);
  }

  // One run on the store both runs share.
  testing::SimResult Run(const nlohmann::json& scenario) {
    return testing::RunSim(dir, scenario, "--store '" + (dir.path() / "store.db").string() + "'");
  }

  // The taps on buttons of the screens; the first-meeting card's is left out.
  static std::vector<double> TapTimes(const nlohmann::json& scenario) {
    std::vector<double> times;
    for (auto& step : scenario["steps"])
      if (step.contains("tap") && step["tap"] != "BtnCardOk") times.push_back(step["at"]);
    return times;
  }

  static std::vector<std::string> Scenes(const testing::SimResult& run) {
    std::vector<std::string> names;
    for (auto& r : run.OfType("scene")) names.push_back(r["name"]);
    return names;
  }

  static nlohmann::json SavedRecord(const testing::SimResult& run) {
    return nlohmann::json::parse(run.OfType("end")[0]["store"]["savedata"].get<std::string>());
  }

  testing::TempDir dir;
};

constexpr double kFrame = 1.0 / 60;

TEST_F(FullFlowTest, FirstRunKeepsProgressAndSettingsForTheSecond) {
  const nlohmann::json first = Scenario("first_run.json");
  auto run = Run(first);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  for (auto& tap : run.OfType("tap")) ADD_FAILURE() << "tap missed: " << tap.dump();

  // Scenes: the first bar takes 3.5 s, every later bar 1.1 s; next and replay load without one.
  ASSERT_EQ(Scenes(run), (std::vector<std::string>{"Startup", "Taptoplay", "Mode1", "Mode1",
                                                   "Taptoplay", "Mode1", "Mode1", "Taptoplay"}));
  auto scenes = run.OfType("scene");
  EXPECT_EQ(scenes[0]["t"], 0.0);
  EXPECT_NEAR(scenes[1]["t"].get<double>(), 3.5, kFrame);
  // Play, next, back to the grid, slot 1, replay, back to the grid: one scene change each.
  const std::vector<double> taps = TapTimes(first);
  const double bar[] = {1.1, 0, 1.1, 1.1, 0, 1.1};
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(scenes[i + 2]["t"].get<double>() - taps[i], bar[i], 2.5 * kFrame)
        << scenes[i + 2]["name"] << " after the tap at " << taps[i];

  std::vector<std::pair<std::string, bool>> popups;
  for (auto& r : run.OfType("popup")) popups.emplace_back(r["name"], r["open"]);
  const std::pair<std::string, bool> resultOpen{"ResultPanel_0", true},
      resultClose{"ResultPanel_0", false}, gridOpen{"SelectLevel_0", true},
      gridClose{"SelectLevel_0", false};
  EXPECT_EQ(popups, (std::vector<std::pair<std::string, bool>>{{"NewThingCard_0", true},
                                                               {"NewThingCard_0", false},
                                                               resultOpen,
                                                               resultClose,
                                                               resultOpen,
                                                               resultClose,
                                                               gridOpen,
                                                               gridClose,
                                                               resultOpen,
                                                               resultClose,
                                                               resultOpen,
                                                               resultClose,
                                                               gridOpen,
                                                               gridClose,
                                                               {"SettingPopUp_0", true},
                                                               {"SettingPopUp_0", false}}));
  // Back from a level, the menu opens on the grid as it starts.
  std::vector<int> gridOpened;
  for (auto& r : run.OfType("popup"))
    if (r["name"] == "SelectLevel_0" && r["open"] == true) gridOpened.push_back(r["frame"]);
  ASSERT_EQ(gridOpened.size(), 2u);
  EXPECT_LE(gridOpened[0] - scenes[4]["frame"].get<int>(), 1);
  EXPECT_LE(gridOpened[1] - scenes[7]["frame"].get<int>(), 1);

  struct Expected {
    const char* scene;
    int currentLevel, hightestLevel;
    const char* labelName;
    const char* label;
    std::vector<std::string> popups;
  };
  const Expected expected[] = {
      {"Taptoplay", 0, 0, "TxtLevel", "Level 1/", {}},
      {"Mode1", 0, 1, "TxtCrrLevel", "Level 1", {"ResultPanel_0"}},
      {"Mode1", 1, 2, "TxtCrrLevel", "Level 2", {"ResultPanel_0"}},
      {"Taptoplay", 1, 2, "TxtLevel", "Level 3/", {"SelectLevel_0"}},
      {"Mode1", 0, 2, "TxtCrrLevel", "Level 1", {"ResultPanel_0"}},
      {"Taptoplay", 0, 2, "TxtLevel", "Nivel 3/", {}},
  };
  auto states = run.OfType("state");
  ASSERT_EQ(states.size(), std::size(expected));
  // The menu's label ends in the number of shipped levels.
  const std::string total = std::to_string(states[0]["dataParam"]["createLevel"]["info"].size());
  auto label = [&](std::string text) { return text.back() == '/' ? text + total : text; };
  for (std::size_t i = 0; i < states.size(); ++i) {
    const auto& s = states[i];
    const Expected& e = expected[i];
    SCOPED_TRACE("state at " + s["t"].dump());
    EXPECT_EQ(s["scene"], e.scene);
    EXPECT_EQ(s["save"]["currentLevel"], e.currentLevel);
    EXPECT_EQ(s["save"]["hightestLevel"], e.hightestLevel);
    EXPECT_EQ(s["save"]["session"], 1) << "the run is counted once";
    EXPECT_EQ(s["labels"][e.labelName], label(e.label));
    EXPECT_EQ(s["popups"], nlohmann::json(e.popups));
    if (s["scene"] == "Mode1") {
      EXPECT_EQ(s["level"]["stateLevel"], 2) << "won";
    }
  }
  EXPECT_EQ(states.back()["save"]["offmusic"], true);
  EXPECT_EQ(states.back()["save"]["offsound"], true);
  EXPECT_EQ(states.back()["save"]["offvibra"], false);

  // Music off mutes at once; sound off already silences its own click.
  ASSERT_FALSE(run.OfType("music").empty());
  EXPECT_EQ(run.OfType("music").back()["muted"], true);
  const double soundOff = taps[9];
  for (auto& r : run.OfType("sound"))
    if (r["t"].get<double>() > soundOff) {
      EXPECT_EQ(r["muted"], true) << r.dump();
    }

  // Nothing reaches the store until the quit, then every key at once, the language first.
  std::vector<std::string> written;
  for (auto& r : run.OfType("store")) {
    EXPECT_EQ(r["t"], first["steps"].back()["at"]) << r["key"];
    written.push_back(r["key"]);
  }
  EXPECT_EQ(written, (std::vector<std::string>{"language", "savedata", "savemoregame", "saveshop",
                                               "saveprogress"}));
  EXPECT_EQ(run.OfType("end")[0]["store"]["language"], "Spanish");
  nlohmann::json saved = SavedRecord(run);
  EXPECT_EQ(saved["currentLevel"], 0);
  EXPECT_EQ(saved["hightestLevel"], 2);
  EXPECT_EQ(saved["tut"], 3);  // four wins, counted up to three
  EXPECT_EQ(saved["session"], 1);
  EXPECT_EQ(saved["offmusic"], true);
  EXPECT_EQ(saved["offsound"], true);
  // Beside it, in the same save: the best stars of the two levels won, and the star and the
  // spikes met on level 1.
  nlohmann::json progress =
      nlohmann::json::parse(run.OfType("end")[0]["store"]["saveprogress"].get<std::string>());
  EXPECT_EQ(progress["stars"][0], 3);
  EXPECT_EQ(progress["stars"][1], 3) << "level 2's drag bends no more than its par";
  EXPECT_EQ(progress["stars"].size(), states[0]["dataParam"]["createLevel"]["info"].size());
  EXPECT_EQ(progress["seen"], nlohmann::json::array({"WinObj", "Normal"}));

  // The second run on the same store.
  auto again = Run(Scenario("second_run.json"));
  ASSERT_EQ(again.exitCode, 0) << again.traceText;
  ASSERT_EQ(Scenes(again), (std::vector<std::string>{"Startup", "Taptoplay"}));
  EXPECT_NEAR(again.OfType("scene")[1]["t"].get<double>(), 3.5, kFrame);
  auto music = again.OfType("music");
  ASSERT_FALSE(music.empty());
  EXPECT_LE(music[0]["frame"].get<int>(), 1);
  for (auto& r : music)
    EXPECT_TRUE(r["muted"] == true || r["volume"] == 0.0) << "music heard: " << r.dump();
  auto menu = again.OfType("state");
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0]["labels"]["TxtLevel"], label("Nivel 3/"));
  EXPECT_EQ(menu[0]["save"]["currentLevel"], 0);
  EXPECT_EQ(menu[0]["save"]["hightestLevel"], 2);
  EXPECT_EQ(menu[0]["save"]["offmusic"], true);
  EXPECT_EQ(menu[0]["save"]["offsound"], true);
  EXPECT_EQ(menu[0]["save"]["session"], 2);
  EXPECT_EQ(SavedRecord(again)["session"], 2);
  EXPECT_EQ(again.OfType("end")[0]["store"]["language"], "Spanish");
}

}  // namespace
}  // namespace wrapple
