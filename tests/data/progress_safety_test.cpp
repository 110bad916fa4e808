// Saved progress against bad luck: a store file that is not a store, a disk that refuses the
// save, a process killed in the middle of one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "app/scenes.h"
#include "data/datacontroller.h"
#include "engine/engine.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

namespace fs = std::filesystem;

const char* kSkins = R"({"shopInfo":[{"typeShop":1,"sp":"a.svg"},{"typeShop":0,"sp":"b.svg"}]})";

// One launch of the game's data side on a store file, with the debug switch off as shipped.
struct DataLaunch {
  explicit DataLaunch(const std::string& storePath) {
    ResetProcessStatics();
    EngineOptions options;
    options.storePath = storePath;
    options.trace = &trace;
    options.wallClockStart = 1767225600.0;  // 2026-01-01 00:00:00 UTC
    engine = std::make_unique<Engine>(options);
    Engine::BuildScope scope(*engine);
    dc = engine->CreateGameObject("Datacontroller")->AddComponent<Datacontroller>();
    dc->Configure({{"debug", false}}, nlohmann::json::parse(kSkins));
  }
  std::vector<nlohmann::ordered_json> StoreErrors(const std::string& op) const {
    std::vector<nlohmann::ordered_json> out;
    for (auto& r : trace.OfType("store_error"))
      if (r["op"] == op) out.push_back(r);
    return out;
  }

  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  Datacontroller* dc = nullptr;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each kind of unusable file as the store at start-up: the failure is said (a line the debug
// switch does not silence, and a trace record), the file is moved aside under its own name, and
// the first save lands in a new store that the next launch reads.
TEST(ProgressSafetyTest, AStoreThatCannotBeReadIsReportedMovedAsideAndReplaced) {
  testing::TempDir dir;
  std::string realStore;
  {
    DataLaunch first((dir.path() / "real.sqlite3").string());
    first.dc->saveData.currentLevel = 7;
    first.engine->SetFocus(false);
  }
  realStore = Slurp(dir.path() / "real.sqlite3");
  std::mt19937 random(11);
  std::string noise(3000, '\0');
  for (char& c : noise) c = static_cast<char>(random());

  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const std::vector<Case> cases = {
      {"random bytes", [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << noise; }},
      {"a truncated store",
       [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << realStore.substr(0, 100); }},
      {"a directory", [](const fs::path& p) { fs::create_directories(p / "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Any name the player gave, not only the usual one.
    const fs::path path = dir.path() / (std::string("my ") + c.name + ".db");
    c.make(path);
    {
      DataLaunch launch(path.string());
      auto errors = launch.StoreErrors("open");
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0]["path"], path.string());
      const std::string aside = path.string() + ".broken-20260101T000000Z";
      EXPECT_NE(errors[0]["error"].get<std::string>().find(aside), std::string::npos)
          << errors[0].dump();
      EXPECT_TRUE(fs::exists(aside));
      EXPECT_TRUE(launch.trace.HasLogContaining("moved aside"));

      launch.dc->saveData.currentLevel = 3;
      launch.engine->SetFocus(false);
      EXPECT_EQ(launch.trace.OfType("store").size(), 4u);
      EXPECT_TRUE(launch.StoreErrors("save").empty());
    }
    DataLaunch next(path.string());
    EXPECT_TRUE(next.trace.OfType("store_error").empty());
    EXPECT_EQ(next.dc->saveData.currentLevel, 3);
  }
}

// A place no file can be made (here: below a plain file): the game plays on from memory, every
// save says it failed and writes no store record, and nothing is lost for a later save.
TEST(ProgressSafetyTest, ASaveThatCannotLandIsReportedEveryTime) {
  testing::TempDir dir;
  dir.Write("plain", "x");
  const std::string path = (dir.path() / "plain" / "store.sqlite3").string();
  DataLaunch launch(path);
  ASSERT_EQ(launch.StoreErrors("open").size(), 1u);
  EXPECT_EQ(launch.StoreErrors("open")[0]["path"], path);
  ASSERT_FALSE(launch.engine->logger().enabled()) << "the debug switch is off";

  launch.dc->saveData.currentLevel = 5;
  launch.engine->SetFocus(false);
  launch.engine->SetFocus(true);
  launch.engine->SetFocus(false);
  EXPECT_EQ(launch.StoreErrors("save").size(), 2u);
  EXPECT_TRUE(launch.trace.OfType("store").empty()) << "nothing was written";
  int lines = 0;
  for (const std::string& text : launch.trace.Logs())
    if (text.rfind("Saving progress: save failed", 0) == 0) ++lines;
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(
      launch.engine->store().GetString("savedata").find(R"("currentLevel":5)") != std::string::npos,
      true);
}

// A record read in part is written back only with a line saying what it no longer holds.
TEST(ProgressSafetyTest, WritingLessThanWasStoredIsSaid) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "store.sqlite3").string();
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetString("savedata", R"({"currentLevel":12,"hightestLevel":20,"session":"3"})");
    store.SetString("saveshop", R"([{"unlock":true},{"unlock":true},{"unlock":true}])");
    store.SetString("saveprogress", R"({"stars":[3,"two",1],"seen":["Laser"]})");
    ASSERT_TRUE(store.Save());
  }
  DataLaunch launch(path);
  launch.engine->logger().SetEnabled(true);
  EXPECT_EQ(launch.dc->saveData.currentLevel, 12);
  EXPECT_EQ(launch.dc->saveData.hightestLevel, 20);
  EXPECT_TRUE(launch.dc->saveShop[1].unlock);
  EXPECT_EQ(launch.dc->saveProgress.stars, (std::vector<int>{3, 0, 1}));
  EXPECT_EQ(launch.dc->saveProgress.seen, (std::vector<std::string>{"Laser"}));
  launch.engine->SetFocus(false);
  launch.engine->SetFocus(true);
  launch.engine->SetFocus(false);
  std::vector<std::string> said;
  for (const std::string& text : launch.trace.Logs())
    if (text.find("written again without") != std::string::npos) said.push_back(text);
  EXPECT_EQ(said, (std::vector<std::string>{
                      "=====Saved record savedata written again without what could not be read "
                      "from it at start-up=====",
                      "=====Saved record saveprogress written again without what could not be "
                      "read from it at start-up=====",
                      "=====Saved record saveshop written again without what could not be read "
                      "from it at start-up====="}));
}

// The child saves the three records over and over, each save carrying one number in all three;
// it is killed at random moments. After every kill the store opens and holds one whole save.
TEST(ProgressSafetyTest, AKillDuringASaveLeavesOneWholeSave) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "store.sqlite3").string();
  std::mt19937 random(2026);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int kills = 0;
  int lastSeen = -1;
  for (; kills < 200 && std::chrono::steady_clock::now() < deadline; ++kills) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      DataLaunch launch(path);
      for (int n = launch.dc->saveData.currentLevel + 1;; ++n) {
        launch.dc->saveData.currentLevel = n;
        launch.dc->saveMoreGame.indexClicked = {n};
        launch.dc->saveShop[1].countVideo = n;
        launch.dc->SaveData();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    KeyValueStore store;
    ASSERT_TRUE(store.Open(path)) << store.LastError();
    ASSERT_TRUE(store.movedAsideTo().empty()) << "kill " << kills << ": " << store.LastError();
    if (!store.HasKey("savedata")) {
      ASSERT_EQ(lastSeen, -1) << "kill " << kills << " lost every save";
      EXPECT_FALSE(store.HasKey("saveshop"));
      EXPECT_FALSE(store.HasKey("savemoregame"));
      continue;
    }
    StoredTexts texts{store.GetString("savedata"), store.GetString("savemoregame"),
                      store.GetString("saveshop"), store.GetString("saveprogress")};
    SavedRecords read = ReadSavedRecords(texts, 2);
    const int n = read.saveData.currentLevel;
    ASSERT_FALSE(read.savedata.lossy() || read.savemoregame.lossy() || read.saveshop.lossy() ||
                 read.saveprogress.lossy())
        << "kill " << kills;
    ASSERT_EQ(read.saveMoreGame.indexClicked, (std::vector<int>{n})) << "kill " << kills;
    ASSERT_EQ(read.saveShop[1].countVideo, n) << "kill " << kills;
    ASSERT_GE(n, lastSeen) << "kill " << kills << " went back to an older save";
    lastSeen = n;
  }
  EXPECT_GE(kills, 50) << "too few kills in the time given to say much";
  EXPECT_GT(lastSeen, 0) << "no save ever landed";
}

}  // namespace
}  // namespace wrapple
