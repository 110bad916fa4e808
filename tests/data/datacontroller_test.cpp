/*
 * Checks how the four saved records are read from a store file at start-up and written back when
 * the game loses focus. Launch can put raw texts into the file, then builds an engine on it and
 * adds a controller; the tests compare the records in memory, the "store" entries of the trace and
 * the log lines. The file lasts as long as the fixture, so a second Launch without texts acts as a
 * restart on what the first one saved. Static state outlives an engine, so ResetProcessStatics has
 * to run before each such launch.
 */
#include "data/datacontroller.h"

#include <gtest/gtest.h>

#include "app/scenes.h"
#include "data/data_param.h"
#include "engine/engine.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// Three entries, so saveShop has three items in each launch, however many the stored text holds.
const char* kThreeSkins =
    R"({"shopInfo":[{"typeShop":1,"sp":"a.svg"},{"typeShop":0,"sp":"b.svg"},{"typeShop":0,"sp":"c.svg"}]})";

// A data controller over a real store file, with a three-skin catalogue.
class DatacontrollerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProcessStatics(); }

  // Starts a "process": a new engine on the same store file, with these keys stored first.
  Datacontroller* Launch(const std::vector<std::pair<std::string, std::string>>& stored = {}) {
    // With nothing to store the file is left alone, so whatever an earlier launch saved is what
    // this one reads. The local store is gone at the end of the block, before the engine opens the
    // same file.
    if (!stored.empty()) {
      KeyValueStore store;
      EXPECT_TRUE(store.Open(storePath()));
      for (auto& [k, v] : stored) store.SetString(k, v);
      store.Save();
    }
    // The old engine goes first so that two never hold the same file, and the trace is cleared
    // after it so that nothing from its shutdown is counted for the new launch.
    engine.reset();
    trace.records.clear();
    EngineOptions options;
    options.storePath = storePath();
    options.trace = &trace;
    options.wallClockStart = 5000;
    engine = std::make_unique<Engine>(options);
    return AddController();
  }

  Datacontroller* AddController() {
    Engine::BuildScope scope(*engine);
    auto* dc = engine->CreateGameObject("Datacontroller")->AddComponent<Datacontroller>();
    // The debug switch turns the log on, and ErrorLinesAbout needs those lines.
    dc->Configure({{"debug", true}}, nlohmann::json::parse(kThreeSkins));
    return dc;
  }

  std::string storePath() const { return (dir.path() / "store.sqlite3").string(); }
  // Counts log lines that name the record. A save that writes a partly read record back logs a
  // line with the same beginning, so the reading tests count before any save is made.
  int ErrorLinesAbout(const std::string& key) const {
    int n = 0;
    for (auto& text : trace.Logs())
      if (text.find("Saved record " + key) != std::string::npos) ++n;
    return n;
  }

  // Members are destroyed in reverse order: the engine goes first, while the trace it points to
  // and the directory of its store still exist.
  testing::TempDir dir;
  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
};

TEST_F(DatacontrollerTest, FirstRunGivesNewRecords) {
  Datacontroller* dc = Launch();
  // Comparing the written texts covers each member that is saved, without listing them.
  EXPECT_EQ(WriteRecord(dc->saveData), WriteRecord(SaveData{}));
  EXPECT_TRUE(dc->saveMoreGame.indexClicked.empty());
  ASSERT_EQ(dc->saveShop.size(), 3u);
  EXPECT_TRUE(dc->saveShop[0].unlock);
  EXPECT_FALSE(dc->saveShop[1].unlock);
  EXPECT_FALSE(dc->saveShop[2].unlock);
  for (auto& s : dc->saveShop) EXPECT_EQ(s.countVideo, 1);
  // Both ad times start at the launch's wall clock, set to 5000 in Launch, and not at zero.
  EXPECT_EQ(DataParam::lastShowInter, 5000);
  EXPECT_EQ(DataParam::beginShowInter, 5000);
}

TEST_F(DatacontrollerTest, SavedDataReadingRules) {
  struct Case {
    const char* name;
    std::string stored;
    int currentLevel;
    int hightestLevel;
    bool offmusic;
    int errorLines;
    // The defaults let a row leave out session and tut when it expects them to be 0.
    int session = 0;
    int tut = 0;
  };
  // An empty text and "[]" count as nothing stored and log nothing. Otherwise a record gets one
  // line however many members were changed: in "past 2^31", 3000000000 becomes 2147483647, the
  // negative session becomes 0 and tut 99 becomes 3, with a single line for all three. A float is
  // accepted if it is whole, so 20.0 reads as 20, while 20.5 is refused and leaves 0. The deeply
  // nested text must be turned down without exhausting the stack.
  const Case cases[] = {
      {"empty", "", 0, 0, false, 0},
      {"brackets", "[]", 0, 0, false, 0},
      {"older record without the newest members", R"({"currentLevel":4,"hightestLevel":6})", 4, 6,
       false, 0},
      {"any order and spacing", "{ \"offmusic\" : true ,\n \"currentLevel\":2 }", 2, 0, true, 0},
      // Not kept by the next save, so the log says so.
      {"a member the record lacks", R"({"currentLevel":3,"coins":10})", 3, 0, false, 1},
      {"null", "null", 0, 0, false, 1},
      {"not JSON", "{currentLevel:3", 0, 0, false, 1},
      // One unreadable member costs that member alone.
      {"wrong member type", R"({"currentLevel":"3","offmusic":true})", 0, 0, true, 1},
      {"one text among numbers", R"({"currentLevel":12,"hightestLevel":20,"session":"3"})", 12, 20,
       false, 1},
      {"a whole number written as a float", R"({"currentLevel":12,"hightestLevel":20.0})", 12, 20,
       false, 0},
      {"a fraction", R"({"currentLevel":12,"hightestLevel":20.5})", 12, 0, false, 1},
      {"not an object", "[1,2]", 0, 0, false, 1},
      // Stored numbers take the nearest value that means something.
      {"negative levels", R"({"currentLevel":-1,"hightestLevel":-2000000000})", 0, 0, false, 1},
      {"past 2^31", R"({"currentLevel":3000000000,"session":-3000000000,"tut":99})", 2147483647, 0,
       false, 1, 0, 3},
      {"session at its largest", R"({"session":2147483647})", 0, 0, false, 0, 2147483647},
      {"nested deeper than any record", std::string(200000, '[') + std::string(200000, ']'), 0, 0,
       false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row is a process of its own, so the controller of the row before must not be found as
    // the live one.
    ResetProcessStatics();
    Datacontroller* dc = Launch({{"savedata", c.stored}});
    EXPECT_EQ(dc->saveData.currentLevel, c.currentLevel);
    EXPECT_EQ(dc->saveData.hightestLevel, c.hightestLevel);
    EXPECT_EQ(dc->saveData.offmusic, c.offmusic);
    EXPECT_EQ(dc->saveData.session, c.session);
    EXPECT_EQ(dc->saveData.tut, c.tut);
    EXPECT_EQ(ErrorLinesAbout("savedata"), c.errorLines);
  }
}

TEST_F(DatacontrollerTest, ShopReadingRules) {
  struct Case {
    const char* name;
    const char* stored;
    std::vector<std::pair<int, bool>> expected;  // countVideo, unlock per item
    int errorLines;
  };
  // A missing or null element keeps the item's default, a countVideo of 1. An element that is an
  // object is read as it stands, so a countVideo it lacks becomes 0. That is why
  // [null,{"unlock":true},null] gives 1, 0, 1. Of four elements for three items the last is
  // dropped with a line in the log, and item 0 ends up unlocked whatever is stored for it.
  const Case cases[] = {
      {"nothing stored", "", {{1, true}, {1, false}, {1, false}}, 0},
      {"brackets", "[]", {{1, true}, {1, false}, {1, false}}, 0},
      {"entry 0 is always unlocked",
       R"([{"countVideo":1,"unlock":false},{"countVideo":1,"unlock":true}])",
       {{1, true}, {1, true}, {1, false}},
       0},
      {"null element keeps its default",
       R"([null,{"unlock":true},null])",
       {{1, true}, {0, true}, {1, false}},
       0},
      {"missing member reads as zero",
       R"([{"unlock":true},{"countVideo":4}])",
       {{0, true}, {4, false}, {1, false}},
       0},
      // A catalogue that lost an item keeps the skins of the others.
      {"longer than the catalogue",
       R"([{"unlock":true},{"unlock":true},{"unlock":true},{}])",
       {{0, true}, {0, true}, {0, true}},
       1},
      {"wrong member type in one element",
       R"([{"unlock":true},{"unlock":"yes","countVideo":2},{"unlock":true}])",
       {{0, true}, {2, false}, {0, true}},
       1},
      {"an element that is not an object",
       R"([{"unlock":true},5,{"unlock":true}])",
       {{0, true}, {1, false}, {0, true}},
       1},
      {"not an array", R"({"unlock":true})", {{1, true}, {1, false}, {1, false}}, 1},
      {"not JSON", "[{", {{1, true}, {1, false}, {1, false}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProcessStatics();
    Datacontroller* dc = Launch({{"saveshop", c.stored}});
    // An assertion and not an expectation, because the loop below indexes saveShop by the expected
    // size.
    ASSERT_EQ(dc->saveShop.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(dc->saveShop[i].countVideo, c.expected[i].first) << "item " << i;
      EXPECT_EQ(dc->saveShop[i].unlock, c.expected[i].second) << "item " << i;
    }
    EXPECT_EQ(ErrorLinesAbout("saveshop"), c.errorLines);
  }
}

// Stars and first meetings: a level's stars stand on their own, so one bad entry costs only
// its level; a record that does not read at all starts afresh. One line either way.
TEST_F(DatacontrollerTest, ProgressReadingRules) {
  struct Case {
    const char* name;
    const char* stored;
    std::vector<int> stars;
    std::vector<std::string> seen;
    int errorLines;
  };
  // Stars are held to 0 to 3, so [3,4,-1,2] reads as 3, 3, 0, 2. An entry that is no whole number
  // becomes 0 but keeps its place, since the position is the level and dropping it would shift the
  // later levels. In seen the position means nothing, so the 7 is left out, and so is the second
  // "Move".
  const Case cases[] = {
      {"nothing stored", "", {}, {}, 0},
      {"as written",
       R"({"stars":[3,0,2],"seen":["WinObj","Laser"]})",
       {3, 0, 2},
       {"WinObj", "Laser"},
       0},
      {"a member missing", R"({"stars":[1]})", {1}, {}, 0},
      {"a star out of range", R"({"stars":[3,4,-1,2]})", {3, 3, 0, 2}, {}, 1},
      {"a star that is no number", R"({"stars":[2,"3",1.5,1]})", {2, 0, 0, 1}, {}, 1},
      {"a kind that is no name", R"({"stars":[1],"seen":["Move",7,"Move"]})", {1}, {"Move"}, 1},
      {"stars not a list", R"({"stars":3,"seen":["Shot"]})", {}, {"Shot"}, 1},
      {"a member the record lacks", R"({"medals":[1],"stars":[2]})", {2}, {}, 1},
      {"not an object", "[3,3]", {}, {}, 1},
      {"not JSON", R"({"stars":[3)", {}, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProcessStatics();
    Datacontroller* dc =
        Launch({{"saveprogress", c.stored}, {"savedata", R"({"currentLevel":5})"}});
    EXPECT_EQ(dc->saveProgress.stars, c.stars);
    EXPECT_EQ(dc->saveProgress.seen, c.seen);
    EXPECT_EQ(dc->saveData.currentLevel, 5) << "the player's record is not touched";
    EXPECT_EQ(ErrorLinesAbout("saveprogress"), c.errorLines);
  }
}

// One number per level of the catalogue in play, written with the other records.
TEST_F(DatacontrollerTest, ProgressIsWrittenWholeWithTheRecords) {
  Datacontroller* dc = Launch({{"saveprogress", R"({"stars":[2],"seen":["WinObj"]})"}});
  // The level catalogue is static and is not loaded in this test, so its size is set by hand. The
  // written list takes its length from it.
  DataParam::createLevel.info.resize(4);
  // The level index counts from 0, so three stars go to the third place. The stored [2] grows to
  // [2,0,3,0], with zeros for the levels that have none.
  dc->saveProgress.Earn(2, 3);
  engine->SetFocus(false);
  auto writes = trace.OfType("store");
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(writes[3]["key"], "saveprogress");
  EXPECT_EQ(writes[3]["value"], R"({"stars":[2,0,3,0],"seen":["WinObj"]})");
}

TEST_F(DatacontrollerTest, OneUnreadableRecordLeavesTheOthers) {
  // The broken record stands between two good ones, which shows that reading goes on after a
  // failure. The shop text is also one element short, which is no error.
  Datacontroller* dc = Launch({{"savedata", R"({"currentLevel":7})"},
                               {"savemoregame", "{{{"},
                               {"saveshop", R"([{"unlock":true},{"unlock":true}])"}});
  EXPECT_EQ(dc->saveData.currentLevel, 7);
  EXPECT_TRUE(dc->saveMoreGame.indexClicked.empty());
  EXPECT_TRUE(dc->saveShop[1].unlock);
  EXPECT_EQ(ErrorLinesAbout("savemoregame"), 1);
}

TEST_F(DatacontrollerTest, CrossPromotionRecordIsRead) {
  Datacontroller* dc = Launch({{"savemoregame", R"({"indexClicked":[3,5]})"}});
  EXPECT_EQ(dc->saveMoreGame.indexClicked, (std::vector<int>{3, 5}));
  // The text is logged as it was stored, so a log shows what the controller had to work with.
  EXPECT_TRUE(trace.HasLogContaining(R"({"indexClicked":[3,5]})"));
}

TEST_F(DatacontrollerTest, FreshInstallWritesTheExactTexts) {
  Datacontroller* dc = Launch();
  // A value other than the default, so the text below shows that live data is written and not a
  // fixed new record.
  dc->saveData.session = 1;
  engine->SetFocus(false);
  auto writes = trace.OfType("store");
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(writes[0]["key"], "savedata");
  // The comparison is of whole texts, so a renamed, added or reordered member fails here. Such a
  // change touches the format in which players' progress is already stored.
  EXPECT_EQ(writes[0]["value"],
            R"({"offmusic":false,"offsound":false,"offvibra":false,"removeAds":false,)"
            R"("showIntro":false,"rated":false,"showIntro2":false,"showIntro3":false,)"
            R"("searchLevel":false,"currentLevel":0,"session":1,"hightestLevel":0,"tut":0,)"
            R"("currentHand":0,"countVideoForRemoveAds":0})");
  EXPECT_EQ(writes[1]["key"], "savemoregame");
  EXPECT_EQ(writes[1]["value"], R"({"indexClicked":[]})");
  EXPECT_EQ(writes[2]["key"], "saveshop");
  EXPECT_EQ(writes[2]["value"],
            R"([{"countVideo":1,"unlock":true},{"countVideo":1,"unlock":false},)"
            R"({"countVideo":1,"unlock":false}])");
  EXPECT_EQ(writes[3]["key"], "saveprogress");
  EXPECT_EQ(writes[3]["value"], R"({"stars":[],"seen":[]})");
}

TEST_F(DatacontrollerTest, FocusLossSavesEachTimeAndGainSavesNothing) {
  Launch();
  engine->SetFocus(false);
  engine->SetFocus(true);
  engine->SetFocus(false);
  auto writes = trace.OfType("store");
  // Two losses of focus with four records each make 8; a save on the gain in between would make it
  // 12.
  ASSERT_EQ(writes.size(), 8u);
  // Entries 0 to 3 are the first save and 4 to 7 the second, so each record is compared with
  // itself.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(writes[i]["value"], writes[i + 4]["value"]);
}

TEST_F(DatacontrollerTest, ProgressSurvivesARestart) {
  Datacontroller* dc = Launch();
  dc->saveData.currentLevel = 12;
  dc->saveData.offsound = true;
  dc->saveShop[2].unlock = true;
  engine->SetFocus(false);
  // Stands in for the end of the process. Launch then destroys the old engine, so the old dc must
  // not be used again and is replaced by the new one.
  ResetProcessStatics();
  dc = Launch();
  EXPECT_EQ(dc->saveData.currentLevel, 12);
  EXPECT_TRUE(dc->saveData.offsound);
  EXPECT_TRUE(dc->saveShop[2].unlock);
}

TEST_F(DatacontrollerTest, ASecondControllerLeavesAndKeepsTheLiveRecords) {
  Datacontroller* first = Launch({{"savedata", R"({"currentLevel":2})"}});
  // The stored value is 2, so if the second controller read the file into the live records, the 9
  // would be lost.
  first->saveData.currentLevel = 9;  // not saved yet
  Datacontroller* second = AddController();
  EXPECT_EQ(Datacontroller::instance.get(), first);
  // Looked at before the next frame, while the second object is marked as destroyed but can still
  // be reached. After the frame the search must find the first controller alone.
  EXPECT_TRUE(second->gameObject().destroyed());
  EXPECT_EQ(first->saveData.currentLevel, 9);
  engine->Frame(1.0 / 60);
  EXPECT_EQ(engine->FindObjectOfType<Datacontroller>(), first);
}

TEST_F(DatacontrollerTest, ControllerSurvivesSceneChanges) {
  engine = nullptr;
  Datacontroller* dc = Launch();
  // The scene builds nothing, so it cannot supply a new controller; the one found afterwards has
  // to be the one that was carried over.
  engine->RegisterScene("elsewhere", [](Engine&) {});
  engine->LoadScene("elsewhere");
  // A frame passes before the check, so that a removal put off until the frame would show.
  engine->Frame(1.0 / 60);
  EXPECT_EQ(Datacontroller::instance.get(), dc);
}

}  // namespace
}  // namespace wrapple
