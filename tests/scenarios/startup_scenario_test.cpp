/*
 * Plays JSON scenarios through the simulator and checks the trace it leaves. A scenario sets up
 * the device, configuration and stored progress, then lists steps at given times; RunSim returns
 * the exit code, the whole trace text and, through OfType, the records of one kind in order. Times
 * in the trace are scenario seconds, which is why many can be compared exactly. The final test
 * runs the command-line tool instead and reads what it prints.
 */
#include <gtest/gtest.h>

#include "support/local_server.h"
#include "support/sim_run.h"

namespace wrapple {
namespace {

// No "store" member is given, so the run begins without saved progress. In these brace lists
// nlohmann makes an object of a list whose elements are all pairs led by a string, and an array of
// any other list, so the steps become an array of objects.
nlohmann::json FreshInstall() {
  return {{"seed", 1},
          {"config", {{"Datacontroller", {{"debug", true}}}}},
          {"steps",
           {{{"at", 3.0}, {"dump", "state"}},
            {{"at", 4.0}, {"focus", false}},
            {{"at", 4.2}, {"focus", true}},
            {{"at", 5.0}, {"quit", true}}}},
          {"until", 10.0}};
}

TEST(StartupScenarioTest, FreshInstallReachesTheMenuAndSavesOnFocusLoss) {
  testing::TempDir dir;
  auto run = testing::RunSim(dir, FreshInstall());
  ASSERT_EQ(run.exitCode, 0) << run.traceText;

  auto scenes = run.OfType("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0]["name"], "Startup");
  EXPECT_EQ(scenes[1]["name"], "Taptoplay");
  EXPECT_DOUBLE_EQ(scenes[1]["t"].get<double>(), 3.5);

  auto state = run.OfType("state");
  ASSERT_EQ(state.size(), 1u);
  // The dump is taken at 3.0 s, half a second before the menu scene appears at 3.5 s, so it still
  // shows the first scene.
  EXPECT_EQ(state[0]["scene"], "Startup");
  EXPECT_EQ(state[0]["dataParam"]["loadDoneLevel"], false);

  // The focus loss at 4.0 s and the quit at 5.0 s each write the four keys, in order.
  auto writes = run.OfType("store");
  // Two saves of four keys. Getting the focus back at 4.2 s must add no write, or the count would
  // pass 8.
  ASSERT_EQ(writes.size(), 8u);
  const char* order[] = {"savedata", "savemoregame", "saveshop", "saveprogress"};
  // Writes 0 to 3 belong to the focus loss and 4 to 7 to the quit; i % 4 restarts the expected
  // order for the second save.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(writes[i]["key"], order[i % 4]);
  EXPECT_DOUBLE_EQ(writes[0]["t"].get<double>(), 4.0);
  EXPECT_EQ(writes[1]["value"], R"({"indexClicked":[]})");

  auto end = run.OfType("end");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0]["store"]["savemoregame"], R"({"indexClicked":[]})");
  // The quit step ends the run at 5.0 s, well before the 10.0 s limit.
  EXPECT_DOUBLE_EQ(end[0]["t"].get<double>(), 5.0);
}

TEST(StartupScenarioTest, SameScenarioSameTrace) {
  // Two folders, so the traces match only if no folder path, and nothing from the wall clock, gets
  // into them.
  testing::TempDir a, b;
  auto first = testing::RunSim(a, FreshInstall());
  auto second = testing::RunSim(b, FreshInstall());
  ASSERT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.traceText, second.traceText);
}

TEST(StartupScenarioTest, RemoteCatalogueAndStoredProgressShowInTheState) {
  testing::LocalServer server;
  server.server().Get("/level.json", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"version":"r2","info":[{"level":1,"prefab":7}]})", "application/json");
  });
  server.Start();
  testing::TempDir dir;
  // The delay is set for the server's root and covers the level list beneath it, so the reply is
  // due at 0.5 s. The dump at 3.6 s comes just after the switch to the menu at 3.5 s, and the run
  // ends at its time limit, as there is no quit step.
  nlohmann::json scenario = {
      {"config", {{"Datacontroller", {{"urlLevelAndroid", server.Url("/level.json")}}}}},
      {"net_delay", {{server.Url("/"), 0.5}}},
      {"store", {{"savedata", R"({"currentLevel":3,"hightestLevel":3})"}}},
      {"steps", {{{"at", 3.6}, {"dump", "state"}}}},
      {"until", 4.0}};
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0);
  auto http = run.OfType("http");
  ASSERT_EQ(http.size(), 1u);
  EXPECT_EQ(http[0]["status"], 200);
  EXPECT_NEAR(http[0]["t"].get<double>(), 0.5, 0.05);
  auto state = run.OfType("state").at(0);
  EXPECT_EQ(state["scene"], "Taptoplay");
  // This value comes from the seeded store, while the catalogue checked below comes from the
  // server: both sources must be in place by the time of the dump.
  EXPECT_EQ(state["save"]["currentLevel"], 3);
  EXPECT_EQ(state["dataParam"]["createLevel"]["version"], "r2");
  EXPECT_EQ(state["dataParam"]["createLevel"]["info"][0]["prefab"], 7);
}

TEST(StartupScenarioTest, OfflineDeviceFailsTheRequestWithoutTheNetwork) {
  testing::TempDir dir;
  nlohmann::json scenario = {
      {"online", false},
      {"config",
       {{"Datacontroller",
         {{"debug", true}, {"urlLevelAndroid", "http://127.0.0.1:9/level.json"}}}}},
      {"until", 4.0}};
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0);
  auto http = run.OfType("http");
  ASSERT_EQ(http.size(), 1u);
  // A request that gets no HTTP answer is traced with status 0 and an error text. It does not hold
  // up startup: the last scene is still the menu.
  EXPECT_EQ(http[0]["status"], 0);
  EXPECT_EQ(http[0]["error"], "No internet connection");
  EXPECT_EQ(run.OfType("scene").back()["name"], "Taptoplay");
}

TEST(StartupScenarioTest, ScreenshotsAreWrittenWhenAskedFor) {
  testing::TempDir dir;
  nlohmann::json scenario = {{"screen", {540, 1170}},
                             {"steps", {{{"at", 1.0}, {"screenshot", "loading.png"}}}},
                             {"until", 1.5}};
  // The step names only the file; the folder comes from this option, and the picture is looked for
  // there below.
  auto run = testing::RunSim(dir, scenario, "--screenshots '" + dir.str() + "/shots'");
  ASSERT_EQ(run.exitCode, 0);
  auto shots = run.OfType("screenshot");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0]["written"], true);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "shots/loading.png"));
}

// The runner loads the desktop backend for its first picture, from beside the program or from
// where the install puts it; without it the run plays on and says why once.
TEST(StartupScenarioTest, ScreenshotsNeedTheDesktopModuleBesideOrInstalled) {
  const std::filesystem::path module = WRAPPLE_SIM_DESKTOP_PATH;
  const struct {
    const char* name;
    std::filesystem::path moduleDir;  // relative to the program's folder; empty: no module
    bool written;
  } cases[] = {
      {"beside", ".", true},
      {"installed", WRAPPLE_DESKTOP_MODULE_FROM_PROGRAM, true},
      {"missing", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    // The program is copied into a bin folder of its own, so a module lying beside the built
    // original cannot be found by accident and make the missing case pass.
    const std::filesystem::path bin = dir.path() / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(WRAPPLE_SIM_PATH, bin / "wrapple-sim");
    if (!c.moduleDir.empty()) {
      std::filesystem::create_directories(bin / c.moduleDir);
      std::filesystem::copy_file(module, bin / c.moduleDir / module.filename());
    }
    // Two pictures are asked for so that a repeated message would show: without the module both go
    // unwritten, yet only one refusal may be logged.
    nlohmann::json scenario = {
        {"screen", {270, 585}},
        {"steps", {{{"at", 0.5}, {"screenshot", "a.png"}}, {{"at", 1.0}, {"screenshot", "b.png"}}}},
        {"until", 1.5}};
    auto run = testing::RunSim(dir, scenario, "--screenshots '" + dir.str() + "/shots'",
                               (bin / "wrapple-sim").string());
    ASSERT_EQ(run.exitCode, 0);
    auto shots = run.OfType("screenshot");
    ASSERT_EQ(shots.size(), 2u);
    int refusals = 0;
    // The comparison adds 1 for a matching log line and 0 for any other.
    for (const auto& log : run.OfType("log"))
      refusals +=
          log["text"].get<std::string>().starts_with("The desktop backend cannot be loaded");
    EXPECT_EQ(refusals, c.written ? 0 : 1);
    for (const auto& shot : shots) {
      EXPECT_EQ(shot["written"], c.written);
      EXPECT_EQ(std::filesystem::exists(dir.path() / "shots" / shot["file"].get<std::string>()),
                c.written);
    }
    // The end record shows that the run played on to its close, even where no picture could be
    // written.
    EXPECT_EQ(run.OfType("end").size(), 1u);
  }
}

TEST(StartupScenarioTest, TappingAMissingButtonStopsTheRun) {
  testing::TempDir dir;
  auto run =
      testing::RunSim(dir, {{"steps", {{{"at", 0.5}, {"tap", "BtnNowhere"}}}}, {"until", 2.0}});
  // Code 3 marks a run that started and was stopped by a step, as opposed to 2 for a scenario
  // refused in the test below. The stopped run still closes its trace with an end record.
  EXPECT_EQ(run.exitCode, 3);
  auto taps = run.OfType("tap");
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0]["found"], false);
  EXPECT_EQ(run.OfType("end").size(), 1u);
}

TEST(StartupScenarioTest, BadScenarioIsRefusedWithAReason) {
  testing::TempDir dir;
  // "fly" is not a step the simulator knows, so the scenario is turned down.
  auto run = testing::RunSim(dir, {{"steps", {{{"at", 1.0}, {"fly", true}}}}});
  EXPECT_EQ(run.exitCode, 2);
}

TEST(ToolTest, CreateLevelJsonPrintsTheExtendedCatalogue) {
  testing::TempDir dir;
  // The list holds one level; with a maximum of 3 the tool must add levels 2 and 3, each with a
  // prefab equal to its number.
  dir.Write("TextAsset/Level.json", R"({"version":"0.1","info":[{"level":1,"prefab":1}]})");
  std::string out = (dir.path() / "out.txt").string();
  // Standard output goes to a file and standard error is dropped, so messages cannot mix with the
  // JSON line under test.
  std::string command = std::string(WRAPPLE_TOOL_PATH) +
                        " create-level-json --max-count 3 --content '" + dir.str() + "' >'" + out +
                        "' 2>/dev/null";
  // A status of 0 means a normal exit with code 0, so nothing needs decoding here.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(
      line,
      R"({"version":"0.1","info":[{"level":1,"prefab":1},{"level":2,"prefab":2},{"level":3,"prefab":3}]})");
}

}  // namespace
}  // namespace wrapple
