/*
 * Checks which level catalogue the game ends up with after start-up: the one fetched over HTTP or
 * the one shipped in the content. A local server offers good and unusable answers, Launch starts
 * the game against one of its addresses, and RunFor advances it frame by frame through the loading
 * screen. The outcome is read from the static fields of DataParam and from the captured log. Time
 * is simulated, so whether an answer arrives in time depends on the delay given to Launch and the
 * seconds run.
 */
#include <gtest/gtest.h>

#include "app/launch.h"
#include "app/scenes.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "game/loading_panel.h"
#include "support/local_server.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

constexpr double kStepSeconds = 1.0 / 60;
// The version and the number of levels differ from the remote catalogue, so a test can tell which
// one was chosen.
const char* kShipped =
    R"({"version":"shipped","info":[{"level":1,"prefab":1},{"level":2,"prefab":2}]})";
const char* kRemote = R"({"version":"r2","info":[{"level":1,"prefab":7}]})";

// The start-up scene against a catalogue server on this machine.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content.Write("TextAsset/Level.json", kShipped);
    // The remote catalogue's level exists here: a catalogue of none is not used.
    std::filesystem::create_directories(content.path() / "AllLevel");
    std::filesystem::copy_file(std::string(WRAPPLE_CONTENT_DIR) + "/AllLevel/level7.tmj",
                               content.path() / "AllLevel/level7.tmj");
    // The handler keeps the pointer and not a copy of the text, so the body must outlive the
    // server; string literals and kRemote do.
    auto serve = [](const char* body, int status = 200) {
      return [body, status](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, "application/json");
      };
    };
    server.server().Get("/level.json", serve(kRemote));
    server.server().Get("/missing", serve("gone", 404));
    server.server().Get("/brackets", serve("[]"));
    server.server().Get("/empty", serve(""));
    server.server().Get("/words", serve("plain words, not a catalogue"));
    server.server().Get("/numbers", serve("[1,2,3]"));
    server.server().Get("/wrong-types",
                        serve(R"({"version":"x","info":[{"level":"1","prefab":2}]})"));
    server.server().Get("/no-levels", serve(R"({"version":"x","info":[]})"));
    server.Start();
  }

  // Launches with the catalogue at `url`, answered after `delay` simulated seconds.
  void Launch(const std::string& url, double delay = 0.2) {
    // The store lies in the temporary directory, so launches within one test share it and other
    // tests don't see it.
    LaunchOptions options;
    options.contentRoots = {content.str()};
    options.storePath = (content.path() / "store.sqlite3").string();
    options.config = {{"Datacontroller", {{"debug", true}, {"urlLevelAndroid", url}}}};
    options.http.simulated = true;
    options.http.defaultDelay = delay;
    options.wallClockStart = 0;
    options.trace = &trace;
    // Assigning straight away would start the new game while the old one is still alive.
    engine.reset();  // one game process at a time
    engine = LaunchGame(options);
  }
  void RunFor(double seconds) {
    // Rounds to whole frames: 3.5 seconds are 210 steps. Truncating could lose a frame to
    // floating-point error.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStepSeconds)); i < n; ++i)
      engine->Frame(kStepSeconds);
  }

  testing::TempDir content;
  testing::LocalServer server;
  testing::TraceCapture trace;
  // Declared last and so destroyed first, while the trace it was given a pointer to, the server
  // and the content still exist.
  std::unique_ptr<Engine> engine;
};

TEST_F(CatalogueTest, RemoteCatalogueThatArrivedInTimeIsUsed) {
  Launch(server.Url("/level.json"));
  RunFor(3.5);
  EXPECT_EQ(engine->activeSceneName(), kMenuScene);
  EXPECT_EQ(DataParam::createLevel.version, "r2");
  ASSERT_EQ(DataParam::createLevel.info.size(), 1u);
  EXPECT_EQ(DataParam::createLevel.info[0].prefab, 7);
  EXPECT_TRUE(DataParam::loadDoneLevel);
  EXPECT_TRUE(trace.HasLogContaining(std::string("=====WWW Level!: ") + kRemote));
}

TEST_F(CatalogueTest, UnusableRemoteAnswersFallBackToTheShippedCatalogue) {
  struct Case {
    const char* path;
    bool jsonError;
    const char* logPart;  // a log line that says what happened, or empty
  };
  // "[]" and an empty body count as no catalogue and set no error. Text that doesn't parse, wrong
  // types (level as the string "1") and an empty level list set jsonError.
  const Case cases[] = {
      {"/missing", false, "======WWW Error Level: "},
      {"/brackets", false, ""},
      {"/empty", false, ""},
      {"/words", true, ""},
      {"/numbers", true, "Remote level catalogue not used"},
      {"/wrong-types", true, "Remote level catalogue not used"},
      {"/no-levels", true, "Remote level catalogue not used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The trace is shared by all cases, so old lines would otherwise satisfy the log checks below.
    trace.records.clear();
    Launch(server.Url(c.path));
    RunFor(3.5);
    EXPECT_EQ(DataParam::createLevel.version, "shipped");
    EXPECT_EQ(DataParam::createLevel.info.size(), 2u);
    EXPECT_EQ(DataParam::jsonError, c.jsonError);
    EXPECT_TRUE(DataParam::loadDoneLevel);
    EXPECT_TRUE(trace.HasLogContaining("=======Load info level from local:shipped"));
    if (*c.logPart) {
      EXPECT_TRUE(trace.HasLogContaining(c.logPart));
    }
  }
}

TEST_F(CatalogueTest, NetworkErrorIsLoggedOnceAndTheShippedCatalogueUsed) {
  // Taken while the server still runs; after Stop the same address has nobody answering.
  std::string deadUrl = server.Url("/level.json");
  server.Stop();
  Launch(deadUrl);
  RunFor(3.5);
  EXPECT_EQ(DataParam::createLevel.version, "shipped");
  EXPECT_FALSE(DataParam::wwwLevel.has_value());
  int errors = 0;
  // Adds one for each line that starts with the prefix, as the comparison converts to 0 or 1.
  for (auto& text : trace.Logs()) errors += text.rfind("======WWW Error Level: ", 0) == 0;
  EXPECT_EQ(errors, 1);
}

TEST_F(CatalogueTest, AnswerAfterTheFirstBarIsKeptButNotUsed) {
  // With a delay of 5 seconds the answer is still out after 3.5 and has arrived after 5.5, when
  // the choice is already made.
  Launch(server.Url("/level.json"), 5.0);
  RunFor(3.5);
  EXPECT_EQ(DataParam::createLevel.version, "shipped");
  EXPECT_FALSE(DataParam::wwwLevel.has_value());
  RunFor(2.0);
  EXPECT_EQ(DataParam::wwwLevel, kRemote);
  EXPECT_EQ(DataParam::createLevel.version, "shipped");
}

TEST_F(CatalogueTest, MissingShippedCatalogueLeavesTheEmptyDefault) {
  std::filesystem::remove(content.path() / "TextAsset/Level.json");
  Launch(server.Url("/missing"));
  RunFor(3.5);
  EXPECT_EQ(DataParam::createLevel.version, "0.1");
  EXPECT_TRUE(DataParam::createLevel.info.empty());
  // With neither source available the flag stays false, unlike the next test, where a file exists
  // but lists no levels.
  EXPECT_FALSE(DataParam::loadDoneLevel);
}

TEST_F(CatalogueTest, EmptyShippedTextStillCountsAsLoaded) {
  // The file is found and read, which is enough for loadDoneLevel; the version keeps its default,
  // 0.1.
  content.Write("TextAsset/Level.json", "[]");
  Launch(server.Url("/missing"));
  RunFor(3.5);
  EXPECT_TRUE(DataParam::createLevel.info.empty());
  EXPECT_TRUE(DataParam::loadDoneLevel);
  EXPECT_TRUE(trace.HasLogContaining("=======Load info level from local:0.1"));
}

TEST_F(CatalogueTest, ALaterLoadingScreenDoesNotChooseAgain) {
  Launch(server.Url("/brackets"));
  RunFor(3.5);
  ASSERT_EQ(engine->activeSceneName(), kMenuScene);
  // The remote answer changes, as a late response would leave it.
  DataParam::wwwLevel = kRemote;
  // The scene must be registered before the panel switches to it; it can be empty, since only its
  // name is checked.
  engine->RegisterScene("Next", [](Engine&) {});
  BuildLoadingPanel(*engine, nullptr, "Next");
  RunFor(1.1);
  EXPECT_EQ(engine->activeSceneName(), "Next");
  EXPECT_EQ(DataParam::createLevel.version, "shipped");
}

}  // namespace
}  // namespace wrapple
