/*
 * Launches the game straight into its main menu with a chosen save record, and checks the level
 * label, the ads asked for, the level grid popup, the unlocking taps and the way into the game.
 * Launch seeds the store and runs two frames; VisitAgain clears the trace and reloads the scene in
 * the same engine, so the saved data in memory carries over while the menu starts afresh. Ad
 * checks read the trace, so their result depends on when it was last cleared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/launch.h"
#include "app/scenes.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "engine/localization/localization_manager.h"
#include "support/temp_dir.h"
#include "support/test_launch.h"
#include "support/trace_capture.h"
#include "ui/later_popups.h"
#include "ui/menu_controller.h"
#include "ui/small_components.h"

namespace wrapple {
namespace {

// The main menu opened straight after launch, on a catalogue of `levels` entries.
class MenuTest : public ::testing::Test {
 protected:
  static constexpr int kLevels = 5;

  void Launch(const std::string& savedata, int levels = kLevels) {
    LaunchOptions options = testing::TestLaunchOptions(content, levels, 1, kMenuScene, trace);
    // Puts the record in the store as part of the launch, so it is loaded as if an earlier run had
    // saved it.
    options.prepare = [savedata](Engine& e) { e.store().SetString("savedata", savedata); };
    engine.reset();  // the singletons of an earlier run go with it
    engine = LaunchGame(options);
    Frames(2);
  }
  // Leaves the menu and enters it again, as coming back from the game scene does.
  void VisitAgain() {
    // Cleared before the load, so the trace holds what the new visit asks for and nothing older.
    trace.records.clear();
    engine->LoadScene(kMenuScene);
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }

  MenuController& menu() { return *MenuController::instance; }
  SaveData& save() { return Datacontroller::instance->saveData; }
  std::string Label() { return menu().levelText->text->text; }
  // The ad operations asked for since the trace was last cleared, with the mrec's position.
  int Count(const std::string& op) {
    auto ops = trace.AdOps();
    return static_cast<int>(std::count(ops.begin(), ops.end(), op));
  }
  bool PopupOpen(const std::string& name) {
    // A popup that was never created is not found, and counts as closed just like a hidden one.
    Transform* popup = menu().parentPopUp->Find(name);
    return popup && popup->gameObject().activeSelf();
  }

  testing::TempDir content;
  testing::TraceCapture trace;
  // Declared last, so it is destroyed first, while the trace and the content folder still exist.
  std::unique_ptr<Engine> engine;
};

TEST_F(MenuTest, FreshInstallCountsTheRunAndAsksForTheAppOpenAdOnce) {
  Launch("");
  EXPECT_EQ(Label(), "Level 1/5");
  EXPECT_EQ(save().session, 1);
  EXPECT_EQ(trace.AdOps(),
            (std::vector<std::string>{"show_banner", "show_mrec:center", "show_app_open"}));
  EXPECT_FALSE(PopupOpen("SelectLevel_0"));

  VisitAgain();
  // The run is counted and the app-open ad requested once per launch, so a second visit in the
  // same run adds neither.
  EXPECT_EQ(save().session, 1);
  EXPECT_EQ(Count("show_app_open"), 0);
  EXPECT_EQ(menu().countHack, 0);
}

TEST_F(MenuTest, BackFromALevelOpensTheGridWithoutTheCentredAd) {
  Launch(R"({"session":4,"hightestLevel":2})");
  // The saved 4 became 5 at launch; the visit below must leave it there.
  ASSERT_EQ(save().session, 5);
  MenuController::stateUI = 1;  // the game scene's back-to-levels button
  VisitAgain();
  EXPECT_TRUE(PopupOpen("SelectLevel_0"));
  EXPECT_EQ(trace.AdOps(), std::vector<std::string>{"show_banner"});
  EXPECT_EQ(save().session, 5);
  EXPECT_EQ(Label(), "Level 3/5");
}

TEST_F(MenuTest, LabelShowsTheNextLevelButNeverMoreThanTheTotal) {
  struct Case {
    int highest;
    const char* label;
  };
  // The label is the highest plus one, capped at the total: 3 gives 4/5, while 4 and 5 both give
  // 5/5.
  for (const Case& c :
       {Case{0, "Level 1/5"}, Case{3, "Level 4/5"}, Case{4, "Level 5/5"}, Case{5, "Level 5/5"}}) {
    Launch(R"({"hightestLevel":)" + std::to_string(c.highest) + "}");
    EXPECT_EQ(Label(), c.label) << c.highest;
  }
}

TEST_F(MenuTest, LanguageChangeRewritesTheLabelWithTheSameNumbers) {
  Launch(R"({"hightestLevel":2})");
  auto& languages = engine->GetSystem<LocalizationManager>();
  // No frame runs before the check, so the label has to be rewritten during the SetLanguage call
  // itself.
  ASSERT_TRUE(languages.SetLanguage("Vietnamese"));
  EXPECT_EQ(Label(), "Màn 3/5");
  ASSERT_TRUE(languages.SetLanguage("English"));
  EXPECT_EQ(Label(), "Level 3/5");
}

TEST_F(MenuTest, TenTapsUnlockEverythingButTheLabelWaitsForTheNextVisit) {
  Launch(R"({"hightestLevel":1})");
  auto& shop = Datacontroller::instance->saveShop;
  // Keeps the all_of below from passing on an empty or one-item shop.
  ASSERT_GT(shop.size(), 1u);
  for (int i = 0; i < 9; ++i) menu().BtnHack();
  EXPECT_EQ(save().hightestLevel, 1);
  EXPECT_FALSE(save().searchLevel);

  menu().BtnHack();
  EXPECT_EQ(save().hightestLevel, kLevels);
  EXPECT_TRUE(save().searchLevel);
  EXPECT_TRUE(std::all_of(shop.begin(), shop.end(), [](const SaveShop& s) { return s.unlock; }));
  EXPECT_TRUE(trace.HasLogContaining("=====hightestLevel: 5====="));
  EXPECT_EQ(Label(), "Level 2/5");
  EXPECT_TRUE(trace.OfType("store").empty());  // saved at the next focus loss, not now

  VisitAgain();
  EXPECT_EQ(Label(), "Level 5/5");
}

TEST_F(MenuTest, TapsDoNotCarryOverToTheNextVisit) {
  Launch(R"({"hightestLevel":1})");
  // Nine taps here and one after the reload make ten, but the new visit counts from 0 again.
  for (int i = 0; i < 9; ++i) menu().BtnHack();
  VisitAgain();
  menu().BtnHack();
  EXPECT_EQ(save().hightestLevel, 1);
  EXPECT_FALSE(save().searchLevel);
}

TEST_F(MenuTest, NothingToUnlockOnceEveryLevelIsReached) {
  Launch(R"({"hightestLevel":5})");
  // Twelve is more than the ten that unlock. With the highest already at the total of 5, the taps
  // are not even counted.
  for (int i = 0; i < 12; ++i) menu().BtnHack();
  EXPECT_EQ(menu().countHack, 0);
  EXPECT_FALSE(save().searchLevel);
  EXPECT_FALSE(Datacontroller::instance->saveShop[1].unlock);
  EXPECT_EQ(Label(), "Level 5/5");
}

TEST_F(MenuTest, RemovedAdsHideTheBannerAndTheButton) {
  Launch(R"({"removeAds":true})");
  // With ads removed, neither the banner nor the centred ad is shown, but the app-open request is
  // still made.
  EXPECT_EQ(trace.AdOps(), (std::vector<std::string>{"hide_banner", "show_app_open"}));
  EXPECT_FALSE(menu().btnRemoveAds->activeSelf());
}

TEST_F(MenuTest, AdsRemovedWhileTheMenuIsOpenHideAtOnce) {
  Launch("");
  menu().ActiveSelectMap();
  ASSERT_TRUE(PopupOpen("SelectLevel_0"));
  // Drops what opening the menu and the grid recorded, so the list below holds just what
  // RemoveAdsFunc causes, in order.
  trace.records.clear();
  Datacontroller::instance->RemoveAdsFunc();
  EXPECT_TRUE(save().removeAds);
  EXPECT_EQ(trace.AdOps(), (std::vector<std::string>{"hide_mrec", "hide_banner"}));
  EXPECT_FALSE(menu().btnRemoveAds->activeSelf());
  ASSERT_NE(menu().selectLevel->btnRemoveAds, nullptr);
  EXPECT_FALSE(menu().selectLevel->btnRemoveAds->activeSelf()) << "the grid's own button";
}

TEST_F(MenuTest, PlayShowsTheLoadingScreenTowardsTheGame) {
  Launch("");
  ASSERT_FALSE(menu().loadingPanel->activeSelf());
  menu().BtnTaptoplay();
  EXPECT_TRUE(menu().loadingPanel->activeSelf());
  // At 1/60 s a frame this is 1.5 s, enough for the loading screen to hand over to the game scene.
  Frames(90);
  EXPECT_EQ(engine->activeSceneName(), kGameScene);
}

}  // namespace
}  // namespace wrapple
