// Cross-promotion and the developer's level search through wrapple-sim, as a player meets them:
// the promoted games in the menu and, after the catalogue's last level, in the result popup;
// the level search typed into with type_text.
#include <gtest/gtest.h>

#include "support/local_server.h"
#include "support/sim_run.h"

namespace wrapple {
namespace {

std::string Icon(const char* colour) {
  return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96">)") +
         R"(<rect width="96" height="96" rx="20" fill=")" + colour + R"("/></svg>)";
}

class CrossPromotionScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& http = server.server();
    http.Get("/list.json", [this](const httplib::Request&, httplib::Response& res) {
      nlohmann::json games = nlohmann::json::array();
      auto game = [&](int index, const char* package, const char* icon) {
        games.push_back({{"index", index},
                         {"nameGame", "Game " + std::to_string(index)},
                         {"link", "https://example.com/" + std::to_string(index)},
                         {"linkIcon", server.Url(icon)},
                         {"packageName", package}});
      };
      game(20, "com.wrapple.ropearm", "/red.svg");  // this game: never shown
      game(21, "com.example.one", "/green.svg");
      game(22, "com.example.two", "/missing.svg");  // its icon fails: never shown
      game(23, "com.example.three", "/blue.svg");
      res.set_content(nlohmann::json{{"infoMoreGame", games}}.dump(), "application/json");
    });
    for (auto [path, colour] :
         {std::pair{"/red.svg", "#e53935"}, {"/green.svg", "#43a047"}, {"/blue.svg", "#1e88e5"}}) {
      std::string body = Icon(colour);
      http.Get(path, [body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "image/svg+xml");
      });
    }
    server.Start();
    // A catalogue of one level: winning level 1 wins the last level.
    dir.Write("overlay/TextAsset/Level.json",
              R"({"version":"one","info":[{"level":1,"prefab":1}]})");
  }

  // From the start-up screen: `menuSteps` in the menu, then level 1 won with its winning drag,
  // `resultSteps` in the result popup (open from 12.7 s), and a quit.
  nlohmann::json Scenario(const std::string& address, nlohmann::json menuSteps,
                          nlohmann::json resultSteps) {
    nlohmann::json steps = std::move(menuSteps);
    steps.push_back({{"at", 4.5}, {"tap", "BtnTaptoplay"}});
    steps.push_back({{"at", 7.0}, {"tap", "BtnCardOk"}});  // the star, met for the first time
    steps.push_back({{"at", 7.2}, {"tap", "BtnCardOk"}});  // and the spikes
    const double path[][2] = {
        {0.78, -3.55}, {0.19, -1.76}, {-0.41, 0.03}, {-1.0, 1.81}, {-1.6, 3.6}};
    for (int i = 0; i < 5; ++i)
      steps.push_back({{"at", 7.8 + 0.1 * i},
                       {i == 0 ? "press" : "move", {path[i][0], path[i][1]}},
                       {"space", "world"}});
    steps.push_back({{"at", 9.4}, {"release", true}});
    for (auto& s : resultSteps) steps.push_back(s);
    steps.push_back({{"at", 16.0}, {"quit", true}});
    return {{"seed", 1},
            {"config", {{"Datacontroller", {{"debug", true}, {"urlAdroid", address}}}}},
            {"steps", steps},
            {"until", 17.0}};
  }
  testing::SimResult Run(const nlohmann::json& scenario) {
    return testing::RunSim(dir, scenario,
                           "--content-overlay '" + (dir.path() / "overlay").string() + "'");
  }
  static std::vector<std::string> Opened(const testing::SimResult& run) {
    std::vector<std::string> urls;
    for (auto& r : run.OfType("open_url")) urls.push_back(r["url"]);
    return urls;
  }

  testing::LocalServer server;
  testing::TempDir dir;
};

// The menu's cell offers game 21; once opened, the result popup's cell offers game 23 and its
// row shows 21 and 23. Opening from the row is not remembered; the single cells are.
TEST_F(CrossPromotionScenarioTest, PromotedGamesShowInTheMenuAndAfterTheLastLevel) {
  auto run = Run(Scenario(server.Url("/list.json"), {{{"at", 4.0}, {"tap", "BtnMoreGame"}}},
                          {{{"at", 14.0}, {"tap", "BtnClick"}, {"arg", "1"}},
                           {{"at", 14.3}, {"tap", "BtnMoreGame"}},
                           // The cell keeps its picture until it is filled again; with no
                           // game left to offer, a tap on it opens nothing.
                           {{"at", 14.6}, {"tap", "BtnMoreGame"}}}));
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  EXPECT_EQ(Opened(run),
            (std::vector<std::string>{"https://example.com/21", "https://example.com/23",
                                      "https://example.com/23"}));
  auto end = run.OfType("end")[0]["store"];
  EXPECT_EQ(end["savemoregame"], R"({"indexClicked":[21,23]})");
  EXPECT_NE(run.traceText.find("======HTTP/1.1 404 Not Found"), std::string::npos);

  // The row has two games: a third cell is not there to tap.
  auto noThird = Run(
      Scenario(server.Url("/list.json"), {}, {{{"at", 14.0}, {"tap", "BtnClick"}, {"arg", "2"}}}));
  EXPECT_EQ(noThird.exitCode, 3);
}

TEST_F(CrossPromotionScenarioTest, WithoutAListAddressNoCellIsThere) {
  for (const char* place : {"menu", "result"}) {
    SCOPED_TRACE(place);
    nlohmann::json tap = {
        {{"at", std::string(place) == "menu" ? 4.0 : 14.0}, {"tap", "BtnMoreGame"}}};
    auto run = std::string(place) == "menu" ? Run(Scenario("", tap, nlohmann::json::array()))
                                            : Run(Scenario("", nlohmann::json::array(), tap));
    EXPECT_EQ(run.exitCode, 3);
    ASSERT_FALSE(run.OfType("tap").empty());
    EXPECT_EQ(run.OfType("tap").back()["found"], false);
    for (auto& r : run.OfType("http")) EXPECT_EQ(r["url"], "");
  }
}

nlohmann::json SearchScenario(nlohmann::json steps) {
  return {{"seed", 1},
          {"start", "Mode1"},
          {"store",
           {{"savedata", R"({"tut":3,"currentLevel":0,"hightestLevel":20,"searchLevel":true})"}}},
          {"config", {{"Datacontroller", {{"debug", true}}}}},
          {"steps", steps},
          {"until", 3.0}};
}

TEST(LevelSearchScenarioTest, ANumberTypedIntoTheBoxPlaysThatLevel) {
  testing::TempDir dir;
  auto run = testing::RunSim(dir, SearchScenario({{{"at", 1.0}, {"tap", "BtnEnableSearch"}},
                                                  {{"at", 1.2}, {"tap", "BtnEnableSearch"}},
                                                  {{"at", 1.4}, {"tap", "InputTextSearch"}},
                                                  {{"at", 1.6}, {"type_text", "12"}},
                                                  {{"at", 1.8}, {"tap", "BtnSearchNow"}},
                                                  {{"at", 2.5}, {"dump", "state"}}}));
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto scenes = run.OfType("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["name"], "Mode1");
  EXPECT_NEAR(scenes[1]["t"].get<double>(), 1.85, 0.02);  // at once, no loading screen
  auto state = run.OfType("state")[0];
  EXPECT_EQ(state["save"]["currentLevel"], 11);
  EXPECT_EQ(state["labels"]["TxtCrrLevel"], "Level 12");
}

TEST(LevelSearchScenarioTest, TypingWithNoFieldSelectedStopsTheRun) {
  testing::TempDir dir;
  auto run = testing::RunSim(dir, SearchScenario({{{"at", 1.0}, {"type_text", "12"}}}));
  EXPECT_EQ(run.exitCode, 3);
  auto typed = run.OfType("type_text");
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0]["found"], false);
}

}  // namespace
}  // namespace wrapple
