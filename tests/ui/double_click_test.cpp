// The developer's level search: dormant without the saved switch, the double tap in game time
// shared by its two buttons, the typed level number, and the interface toggle.
#include "ui/double_click_test.h"

#include <gtest/gtest.h>

#include "app/launch.h"
#include "data/datacontroller.h"
#include "data/scene_names.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "support/temp_dir.h"
#include "support/test_launch.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

TEST(ReadLevelNumberTest, OnlyAWholeNumberFromOneUp) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"1", 1},
      {" 12\t", 12},
      {"+7", 7},
      {"007", 7},
      {"0", std::nullopt},
      {"-3", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"+", std::nullopt},
      {"99999999999", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (auto [text, number] : cases)
    EXPECT_EQ(DoubleClickTest::ReadLevelNumber(text), number) << text;
}

class DebugSearchTest : public ::testing::Test {
 protected:
  static constexpr int kLevels = 5;

  void Launch(bool enabled) {
    LaunchOptions options = testing::TestLaunchOptions(content, kLevels, 1, kMenuScene, trace);
    const std::string saved = enabled ? R"({"searchLevel":true,"currentLevel":2})" : "{}";
    options.prepare = [saved](Engine& e) { e.store().SetString("savedata", saved); };
    engine.reset();
    trace.records.clear();
    engine = LaunchGame(options);
    // Past the first 0.3 s: a tap then would pair with the launch itself.
    Frames(40);
    search = engine->FindObjectOfType<DoubleClickTest>();
    ASSERT_NE(search, nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }
  // Taps a button, then lets `seconds` of game time pass.
  void Tap(Button* button, double seconds) {
    button->onClick.Invoke();
    Frames(static_cast<int>(seconds * 60 + 0.5));
  }
  bool BoxOpen() { return search->SearchZone->activeSelf(); }
  SaveData& save() { return Datacontroller::instance->saveData; }

  testing::TempDir content;
  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  DoubleClickTest* search = nullptr;
};

TEST_F(DebugSearchTest, WithoutTheSavedSwitchNothingIsShownOrAttached) {
  Launch(false);
  for (Button* b : {search->BtnEnableSearch, search->BtnOnOffUI, search->BtnSearchNow}) {
    EXPECT_EQ(b->onClick.listenerCount(), 0u) << b->gameObject().name;
  }
  EXPECT_FALSE(search->BtnEnableSearch->gameObject().activeSelf());
  EXPECT_FALSE(search->BtnOnOffUI->gameObject().activeSelf());
  Tap(search->BtnEnableSearch, 0.1);
  Tap(search->BtnEnableSearch, 0.1);
  EXPECT_FALSE(BoxOpen());
}

TEST_F(DebugSearchTest, TwoTapsWithinTheDoubleTapTimeOpenTheBox) {
  struct Case {
    const char* first;  // which button takes the first tap
    double gap;
    bool opens;
  };
  const Case cases[] = {
      {"search", 0.2, true},
      {"search", 0.5, false},
      // One shared clock: a tap on the other button counts as the first of the pair.
      {"interface", 0.2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then search after " + std::to_string(c.gap));
    Launch(true);
    ASSERT_TRUE(search->BtnEnableSearch->gameObject().activeSelf());
    const bool fromInterface = std::string(c.first) == "interface";
    Tap(fromInterface ? search->BtnOnOffUI : search->BtnEnableSearch, c.gap);
    Tap(search->BtnEnableSearch, 0);
    EXPECT_EQ(BoxOpen(), c.opens);
    EXPECT_EQ(trace.HasLogContaining("double true"), c.opens);
  }
}

TEST_F(DebugSearchTest, TheInterfaceButtonHidesAndShowsItsObjects) {
  Launch(true);
  ASSERT_FALSE(search->ObjUI.empty());
  auto shown = [&] {
    int n = 0;
    for (GameObject* o : search->ObjUI) n += o->activeSelf();
    return n;
  };
  const int all = static_cast<int>(search->ObjUI.size());
  ASSERT_EQ(shown(), all);
  Tap(search->BtnOnOffUI, 0.1);
  Tap(search->BtnOnOffUI, 0.6);
  EXPECT_EQ(shown(), 0);
  Tap(search->BtnOnOffUI, 0.1);
  Tap(search->BtnOnOffUI, 0.1);
  EXPECT_EQ(shown(), all);
}

// What the player types decides the level played; anything that is not a level number leaves
// the box open and nothing loads.
TEST_F(DebugSearchTest, PlayingTheTypedNumber) {
  struct Case {
    const char* typed;
    bool plays;
    int savedLevel;  // right after the tap
  };
  const Case cases[] = {
      {"1", true, 0},
      {"1000", true, 999},  // past the catalogue: the game scene starts from the
                            // first level
      {"0", false, 2},
      {"-3", false, 2},
      {"abc", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Launch(true);
    Tap(search->BtnEnableSearch, 0.1);
    Tap(search->BtnEnableSearch, 0.1);
    ASSERT_TRUE(BoxOpen());
    search->InputTextSearch->text = c.typed;
    search->BtnSearchNow->onClick.Invoke();
    EXPECT_EQ(save().currentLevel, c.savedLevel);
    Frames(2);
    EXPECT_EQ(engine->activeSceneName(), c.plays ? "Mode1" : "Taptoplay");
    if (c.plays) {
      EXPECT_EQ(save().currentLevel, c.savedLevel < kLevels ? c.savedLevel : 0);
    } else {
      EXPECT_TRUE(BoxOpen());
      EXPECT_TRUE(trace.HasLogContaining("=====Level search: '" + std::string(c.typed) +
                                         "' is not a level number====="));
    }
  }
}

}  // namespace
}  // namespace wrapple
