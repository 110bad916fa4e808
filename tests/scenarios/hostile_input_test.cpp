// Hostile JSON as every reader of outside input meets it: as each stored record, as the remote
// catalogue, as a scenario. The game keeps running, says what it refused, and loses nothing it
// could read.
#include <gtest/gtest.h>

#include "app/scenes.h"
#include "data/datacontroller.h"
#include "engine/engine.h"
#include "support/hostile_json.h"
#include "support/local_server.h"
#include "support/sim_run.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// Every TEST_P on this fixture runs once for each text of the corpus. The fixture keeps no state,
// so each test sets up its own directory and whatever server, store or engine it needs.
class HostileJsonTest : public ::testing::TestWithParam<testing::HostileText> {};

// Three skins, so saveShop must come out with three entries whatever the stored record claims. The
// same count goes to ReadSavedRecords below; change them together.
const char* kHostileSkins =
    R"({"shopInfo":[{"typeShop":1,"sp":"a.svg"},{"typeShop":0,"sp":"b.svg"},{"typeShop":0,"sp":"c.svg"}]})";

// Puts the hostile text under one key at a time and leaves the other three unset, so a failure
// points at one reader. Each pass loads the records, checks the ranges, makes the game save, and
// reads the result back.
TEST_P(HostileJsonTest, AsEachStoredRecord) {
  for (const char* key : {"savedata", "savemoregame", "saveshop", "saveprogress"}) {
    SCOPED_TRACE(key);
    testing::TempDir dir;
    const std::string path = (dir.path() / "store.sqlite3").string();
    {
      // The block ends this store's life before the engine opens the same file.
      KeyValueStore store;
      ASSERT_TRUE(store.Open(path));
      store.SetString(key, GetParam().text());
      ASSERT_TRUE(store.Save());
    }
    // All passes share one process, so whatever an earlier engine left in statics has to go before
    // the next one is built.
    ResetProcessStatics();
    // Declared before the engine, which gets a pointer to it through the options: locals are
    // destroyed in reverse order, so the capture outlives the engine.
    testing::TraceCapture trace;
    EngineOptions options;
    options.storePath = path;
    options.trace = &trace;
    auto engine = std::make_unique<Engine>(options);
    Datacontroller* dc = nullptr;
    {
      Engine::BuildScope scope(*engine);
      dc = engine->CreateGameObject("Datacontroller")->AddComponent<Datacontroller>();
      dc->Configure({{"debug", true}}, nlohmann::json::parse(kHostileSkins));
    }
    const SaveData& s = dc->saveData;
    // Only ranges are checked, because some hostile texts may still hold readable values and the
    // exact result differs from text to text.
    EXPECT_GE(s.currentLevel, 0);
    EXPECT_GE(s.hightestLevel, 0);
    EXPECT_GE(s.session, 0);
    ASSERT_EQ(dc->saveShop.size(), 3u);
    EXPECT_TRUE(dc->saveShop[0].unlock);

    // What the game writes back reads again whole.
    engine->SetFocus(false);
    auto writes = trace.OfType("store");
    ASSERT_EQ(writes.size(), 4u);
    // Filled by position, so this depends on the game writing savedata, savemoregame, saveshop and
    // saveprogress in that order. No language was chosen, hence four writes and not five.
    StoredTexts texts{writes[0]["value"], writes[1]["value"], writes[2]["value"],
                      writes[3]["value"]};
    SavedRecords again = ReadSavedRecords(texts, 3);
    // The first read may have had to drop something; the second must not, or damage would be
    // carried from save to save.
    EXPECT_FALSE(again.savedata.lossy() || again.savemoregame.lossy() || again.saveshop.lossy() ||
                 again.saveprogress.lossy());
    for (int stars : again.saveProgress.stars) {
      EXPECT_GE(stars, 0);
      EXPECT_LE(stars, SaveProgress::kMostStars);
    }
  }
}

TEST_P(HostileJsonTest, AsTheRemoteCatalogue) {
  // The handler below captures this by reference, so it must be declared before the server in
  // order to outlive it.
  const std::string body = GetParam().text();
  testing::LocalServer server;
  server.server().Get("/level.json", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/json");
  });
  server.Start();
  testing::TempDir dir;
  // The first loading bar ends at 3.5 s, so the dump at 3.6 sees the menu with the catalogue
  // already settled. The tap at 4.0 plus a bar of 1.1 s reaches Mode1 at about 5.1, well before
  // the end at 8.0.
  nlohmann::json scenario = {
      {"config",
       {{"Datacontroller", {{"debug", true}, {"urlLevelAndroid", server.Url("/level.json")}}}}},
      {"steps", {{{"at", 3.6}, {"dump", "state"}}, {{"at", 4.0}, {"tap", "BtnTaptoplay"}}}},
      {"until", 8.0}};
  auto run = testing::RunSim(dir, scenario);
  // The cut keeps a failure message readable however long the trace is.
  ASSERT_EQ(run.exitCode, 0) << run.traceText.substr(0, 2000);
  auto state = run.OfType("state");
  ASSERT_EQ(state.size(), 1u);
  EXPECT_EQ(state[0]["scene"], "Taptoplay");
  const auto& catalogue = state[0]["dataParam"]["createLevel"];
  EXPECT_GE(catalogue["info"].size(), 1u) << "a catalogue with a level to play is in force";
  // The version may come from the remote text, so its length has to stay bounded.
  EXPECT_LE(catalogue["version"].get<std::string>().size(), 64u);
  // The last scene is checked, not just any: a level that failed to load and fell back to the menu
  // would end on Taptoplay.
  EXPECT_EQ(run.OfType("scene").back()["name"], "Mode1") << "and the game plays it";
}

TEST_P(HostileJsonTest, AsALevelMap) {
  testing::TempDir dir;
  // The overlay puts the hostile text in place of the first level's map, which is the one that
  // currentLevel 0 asks for.
  dir.Write("overlay/AllLevel/level1.tmj", GetParam().text());
  nlohmann::json scenario = {{"config", {{"Datacontroller", {{"debug", true}}}}},
                             {"start", "Mode1"},
                             {"store", {{"savedata", R"({"currentLevel":0})"}}},
                             {"steps", {{{"at", 1.0}, {"dump", "state"}}}},
                             {"until", 1.5}};
  auto run = testing::RunSim(dir, scenario, "--content-overlay '" + dir.str() + "/overlay'");
  ASSERT_EQ(run.exitCode, 0) << run.traceText.substr(0, 2000);
  bool named = false;
  // rfind with position 0 matches only at the start of the text, so the log line must begin with
  // the map's path.
  for (auto& r : run.OfType("log"))
    named = named || r["text"].get<std::string>().rfind("AllLevel/level1.tmj: ", 0) == 0;
  EXPECT_TRUE(named) << "the refusal names the map";
  // The map is skipped for the next level, which plays.
  auto state = run.OfType("state");
  ASSERT_EQ(state.size(), 1u);
  // The save began at 0, so 1 means that exactly one level was passed over.
  EXPECT_EQ(state[0]["save"]["currentLevel"], 1);
  EXPECT_FALSE(state[0]["level"].is_null());
}

// The corpus names become part of the test names, so they must be unique and hold only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Corpus, HostileJsonTest, ::testing::ValuesIn(testing::HostileJson()),
                         [](const auto& info) { return info.param.name; });

// Each wrong value in a scenario is named, and the run does not start.
TEST(HostileScenarioTest, AWrongValueIsNamedWithItsStep) {
  struct Case {
    nlohmann::json scenario;
    const char* said;
  };
  // Steps are counted from 1 and the time is printed with six decimals. When "at" itself is wrong
  // there is no time to print, so the message reads only "step 1". Keys outside the steps are
  // named alone.
  const Case cases[] = {
      {{{"steps", {{{"at", 1.0}, {"focus", "yes"}}}}}, R"(step 1 (at 1.000000): "focus")"},
      {{{"steps", {{{"at", 1.0}, {"press", {1}}}}}}, R"(step 1 (at 1.000000): "press")"},
      {{{"steps", {{{"at", 1.0}, {"type_text", 42}}}}}, R"(step 1 (at 1.000000): "type_text")"},
      {{{"steps", {{{"at", 1.0}, {"scroll", {0, 0}}, {"by", "far"}}}}}, R"("by")"},
      {{{"steps", {{{"at", 0.5}, {"dump", "state"}}, {{"at", 1.0}, {"tap", 5}}}}},
       R"(step 2 (at 1.000000): "tap")"},
      {{{"steps", {{{"at", 1.0}, {"drag", {{0, 0}, {1, 1}}}, {"seconds", "x"}}}}}, R"("seconds")"},
      {{{"steps", {{{"at", 1.0}, {"drag", {{0, 0}, {1, 1}}}, {"seconds", 1e12}}}}}, R"("seconds")"},
      {{{"steps", {{{"at", 1.0}, {"screenshot", "../../outside.png"}}}}}, R"("screenshot")"},
      {{{"steps", {{{"at", "soon"}, {"quit", true}}}}}, R"(step 1: "at")"},
      {{{"screen", {1080, 1e308}}}, R"("screen")"},
      {{{"screen", {1080.5, 2340}}}, R"("screen")"},
      {{{"seed", 2.1e23}}, R"("seed")"},
      {{{"seed", -1}}, R"("seed")"},
      {{{"until", "later"}}, R"("until")"},
      {{{"store", {{"savedata", 3}}}}, R"("store")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario.dump());
    testing::TempDir dir;
    auto run = testing::RunSim(dir, c.scenario);
    EXPECT_EQ(run.exitCode, 2);
    std::ifstream in(dir.path() / "err.txt");
    std::string err((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    // No record at all means that the scenario is checked whole before the run begins. The case
    // with a bad second step shows it: its valid dump at 0.5 leaves no state record either.
    EXPECT_TRUE(run.records.empty());
  }
}

// A catalogue none of whose templates exist: one pass through it, then the menu, not a reload
// every frame for ever.
TEST(MissingLevelsTest, ACatalogueWithNoLoadableLevelGoesBackToTheMenu) {
  // Pasted unquoted into the catalogue as JSON numbers. The last is the largest 32-bit signed
  // integer, where adding one would overflow.
  for (const char* prefab : {"999", "0", "-5", "2147483647"}) {
    SCOPED_TRACE(prefab);
    testing::TempDir dir;
    dir.Write("overlay/TextAsset/Level.json", std::string(R"({"version":"x","info":[)") +
                                                  R"({"level":1,"prefab":)" + prefab + "}," +
                                                  R"({"level":2,"prefab":)" + prefab + "}]}");
    nlohmann::json scenario = {{"config", {{"Datacontroller", {{"debug", true}}}}},
                               {"steps", {{{"at", 4.0}, {"tap", "BtnTaptoplay"}}}},
                               {"until", 12.0}};
    auto run = testing::RunSim(dir, scenario, "--content-overlay '" + dir.str() + "/overlay'");
    ASSERT_EQ(run.exitCode, 0);
    std::vector<std::string> scenes;
    for (auto& r : run.OfType("scene")) scenes.push_back(r["name"]);
    // Three Mode1 loads for two levels: one from the menu and one after each of the two skips, the
    // last finding nothing left to try. The run goes on to 12.0, so an endless reload would show
    // up as extra scenes.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Startup", "Taptoplay", "Mode1", "Mode1", "Mode1",
                                                "Taptoplay"}));
    int skips = 0, backs = 0;
    for (auto& r : run.OfType("log")) {
      // The comparison yields a bool, which adds 0 or 1, so the sums count matching log lines.
      skips += r["text"] == "ko co lv do :D";
      backs += r["text"] == "=====No level of the catalogue can be loaded, back to the menu=====";
    }
    EXPECT_EQ(skips, 2);
    EXPECT_EQ(backs, 1);
  }
}

// A remote catalogue whose levels are missing or refused here is not used: the shipped one is.
TEST(MissingLevelsTest, ARemoteCatalogueWithNoLoadableLevelGivesWayToTheShippedOne) {
  // The first two name levels that have no map. Level 41 gets one from the overlay below, but the
  // game refuses it, so a map file that merely exists is not enough for the catalogue to be
  // accepted.
  for (const char* prefab : {"999", "-5", "41"}) {
    SCOPED_TRACE(prefab);
    const std::string body =
        std::string(R"({"version":"r9","info":[{"level":1,"prefab":)") + prefab + "}]}";
    testing::LocalServer server;
    server.server().Get("/level.json", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/json");
    });
    server.Start();
    testing::TempDir dir;
    dir.Write("overlay/AllLevel/level41.tmj", R"({"orientation":"orthogonal"})");  // refused
    nlohmann::json scenario = {
        {"config",
         {{"Datacontroller", {{"debug", true}, {"urlLevelAndroid", server.Url("/level.json")}}}}},
        {"steps", {{{"at", 3.6}, {"dump", "state"}}}},
        {"until", 4.0}};
    auto run = testing::RunSim(dir, scenario, "--content-overlay '" + dir.str() + "/overlay'");
    ASSERT_EQ(run.exitCode, 0);
    auto state = run.OfType("state").at(0);
    // The served body says "r9", so "0.1" can only come from the shipped catalogue.
    EXPECT_EQ(state["dataParam"]["createLevel"]["version"], "0.1");
    EXPECT_EQ(state["dataParam"]["jsonError"], true);
    int said = 0;
    for (auto& r : run.OfType("log"))
      said += r["text"] ==
              "=====Remote level catalogue not used, none of its levels can be loaded=====";
    EXPECT_EQ(said, 1);
  }
}

}  // namespace
}  // namespace wrapple
