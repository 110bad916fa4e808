#include <gtest/gtest.h>

#include "support/sim_run.h"

namespace wrapple {
namespace {

nlohmann::json Key(double at, const char* name) {
  return {{"at", at}, {"key", name}};
}
nlohmann::json Dump(double at) {
  return {{"at", at}, {"dump", "state"}};
}

std::vector<std::pair<std::string, bool>> Popups(const testing::SimResult& run) {
  std::vector<std::pair<std::string, bool>> popups;
  for (auto& r : run.OfType("popup")) popups.emplace_back(r["name"], r["open"]);
  return popups;
}

// The menu without a mouse: the arrows reach the settings button, Enter opens its popup,
// Escape closes it as its close button would, and Escape on the bare menu closes the game,
// saving first.
TEST(KeyboardScenarioTest, TheMenuAndAPopupWorkWithoutAMouse) {
  testing::TempDir dir;
  nlohmann::json scenario = {{"seed", 1},
                             {"online", false},
                             {"steps",
                              {Key(4.0, "Down"), Key(4.1, "Down"), Key(4.2, "Return"), Dump(5.0),
                               Key(5.2, "Escape"), Dump(6.0), Key(6.2, "Escape")}},
                             {"until", 20.0}};
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto states = run.OfType("state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["popups"], nlohmann::json::array({"SettingPopUp_0"}));
  EXPECT_EQ(states[1]["popups"], nlohmann::json::array());
  EXPECT_EQ(Popups(run), (std::vector<std::pair<std::string, bool>>{{"SettingPopUp_0", true},
                                                                    {"SettingPopUp_0", false}}));
  // The game ended itself at the last Escape, long before the scenario's end, and saved.
  auto end = run.OfType("end");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_LT(end[0]["t"].get<double>(), 7.0);
  EXPECT_FALSE(run.OfType("store").empty());
  EXPECT_TRUE(end[0]["store"].contains("savedata"));
}

// In a level, Escape closes the intro popup first, then pauses, as the pause button does;
// Escape again resumes. From the pause the arrows reach its Levels button, and Enter goes back
// to the level grid through the result popup's way back; on the menu Escape closes the grid,
// then the game.
TEST(KeyboardScenarioTest, EscapeInALevelPausesAndThePauseLeadsBackToTheGrid) {
  testing::TempDir dir;
  nlohmann::json scenario = {
      {"seed", 1},
      {"online", false},
      {"start", "Mode1"},
      {"store", {{"savedata", R"({"currentLevel":3,"hightestLevel":3})"}}},
      {"steps",
       {Key(1.0, "Escape"), Dump(1.5), Key(2.0, "Escape"), Dump(2.3), Key(2.5, "Escape"), Dump(2.8),
        Key(3.0, "Escape"), Key(3.2, "Down"), Key(3.3, "Down"), Key(3.4, "Down"),
        Key(3.5, "Return"), Key(3.6, "Escape"), Dump(6.0), Key(6.2, "Escape"), Dump(6.8),
        Key(7.0, "Escape")}},
      {"until", 20.0}};
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  std::vector<std::string> scenes;
  for (auto& r : run.OfType("scene")) scenes.push_back(r["name"]);
  // The Escape after Enter, while the level is on its way back, does nothing more.
  EXPECT_EQ(scenes, (std::vector<std::string>{"Mode1", "Taptoplay"}));
  auto states = run.OfType("state");
  ASSERT_EQ(states.size(), 5u);
  EXPECT_EQ(states[0]["scene"], "Mode1");
  EXPECT_EQ(states[0]["popups"], nlohmann::json::array());
  EXPECT_EQ(states[1]["popups"], nlohmann::json::array({"PausePanel_0"}));
  EXPECT_EQ(states[2]["popups"], nlohmann::json::array());
  EXPECT_EQ(states[3]["scene"], "Taptoplay");
  EXPECT_EQ(states[3]["popups"], nlohmann::json::array({"SelectLevel_0"}));
  EXPECT_EQ(states[4]["popups"], nlohmann::json::array());
  // The way back hides the banner once, whatever the number of presses.
  int backs = 0;
  for (auto& r : run.OfType("ad")) backs += r["op"] == "hide_banner";
  EXPECT_EQ(backs, 1);
  auto end = run.OfType("end");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_LT(end[0]["t"].get<double>(), 8.0);
}

TEST(KeyboardScenarioTest, AKeyTheGameDoesNotKnowIsRefused) {
  testing::TempDir dir;
  for (const char* name : {"Escap", "F1", ""}) {
    SCOPED_TRACE(name);
    auto run = testing::RunSim(dir, {{"steps", {Key(1.0, name)}}});
    EXPECT_EQ(run.exitCode, 2);
  }
}

// The first run's language follows the machine's preferred locales, the runner's stand-in
// for them; a language the player chose wins over them.
TEST(FirstLanguageTest, ComesFromTheFirstOfferedLocale) {
  struct Case {
    nlohmann::json locales;
    const char* stored;    // the player's choice, or nullptr
    const char* progress;  // the menu's progress label, up to the count of shipped levels
  };
  const Case cases[] = {
      {nlohmann::json::array({"es-ES", "en"}), nullptr, "Nivel 1/"},
      {nlohmann::json::array({"fr-FR", "vi_VN.UTF-8", "en"}), nullptr, "Màn 1/"},
      {nlohmann::json::array({"fr-FR", "de"}), nullptr, "Level 1/"},
      {nlohmann::json::array(), nullptr, "Level 1/"},
      {nlohmann::json::array({"es-MX"}), "English", "Level 1/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locales.dump() + (c.stored ? c.stored : ""));
    testing::TempDir dir;
    nlohmann::json scenario = {{"seed", 1},
                               {"online", false},
                               {"locales", c.locales},
                               {"steps", {Dump(4.5)}},
                               {"until", 4.6}};
    if (c.stored) scenario["store"] = {{"language", c.stored}};
    auto run = testing::RunSim(dir, scenario);
    ASSERT_EQ(run.exitCode, 0) << run.traceText;
    auto states = run.OfType("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["labels"]["TxtLevel"],
              c.progress + std::to_string(testing::ShippedLevelCount()))
        << states[0]["labels"].dump();
    // The pick is not a choice: nothing is written for it.
    EXPECT_EQ(run.OfType("end")[0]["store"].contains("language"), c.stored != nullptr);
  }
}

}  // namespace
}  // namespace wrapple
