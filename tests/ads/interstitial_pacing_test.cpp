// Interstitials at the ad breaks: the wall-clock gap that paces them, and what they count.

#include <gtest/gtest.h>

#include <functional>

#include "ads_test_fixture.h"

namespace wrapple {
namespace {

using testing::AdsTest;

class PacingTest : public AdsTest {
 protected:
  // The gap is put in place before the launch. With fill off the network has no interstitial to
  // give, so each break meets an empty slot.
  void StartWithGap(float gap, bool fill = true) {
    dataParam = {{"timeDelayShowAds", gap}};
    Start(fill ? nlohmann::json{{"interstitial", {{"close_after", 0.2}}}}
               : nlohmann::json{{"interstitial", {{"fill", false}}}});
  }
  // One ad break; true when an interstitial was put on screen.
  bool Break() {
    // Remembers how many ad records there were and looks only at newer ones. False therefore
    // covers two outcomes: the gap held the request back, so no record exists, or the request was
    // made and nothing was shown.
    std::size_t before = trace.OfType("ad").size();
    Datacontroller::instance->ShowInter();
    auto ads = trace.OfType("ad");
    for (std::size_t i = before; i < ads.size(); ++i)
      if (ads[i]["op"] == "show_inter") return ads[i]["shown"] == true;
    return false;
  }
  void CloseTheInterstitial() {
    // Waits past the 0.2 s close delay set in StartWithGap.
    Seconds(0.3);
    ASSERT_TRUE(TapAdClose());
    Frames(1);
  }
  int Eligible() const { return static_cast<int>(CallsOf("AF_INTERS_AD_ELIGIBLE").size()); }
  // Moves the wall clock without running a frame, so the gap can pass while loads and ad timers
  // stand still.
  void Clock(double seconds) { engine->wallClock().Advance(seconds); }
};

TEST_F(PacingTest, TheGapOpensStrictlyAfterItsSeconds) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"20 s after launch: nothing",
       [this] {
         // The second that has passed since launch counts towards the gap: 19 + 1 = 20 s, under
         // the 30 s gap. The other cases subtract it the same way.
         Clock(20 - 1);  // the launch was a second ago
         EXPECT_FALSE(Break());
         EXPECT_EQ(Eligible(), 0);
       }},
      {"31 s after launch: shown, then 29 s after its close: nothing",
       [this] {
         Clock(31 - 1);
         EXPECT_TRUE(Break());
         EXPECT_EQ(Eligible(), 1);
         CloseTheInterstitial();
         Seconds(1);  // the next one loads
         Clock(28);   // 29 s after the close
         EXPECT_FALSE(Break());
         EXPECT_EQ(Eligible(), 1);
         // Brings the time since the close to a little over 30.5 s, just past the gap, so the gap
         // is measured from the close and not from the show.
         Clock(1.5);
         EXPECT_TRUE(Break());
       }},
      {"exactly the gap: nothing",
       [this] {
         // Sets the start of the gap directly to make the difference exactly 30, which a strict
         // comparison rejects.
         DataParam::beginShowInter = engine->Now() - 30;
         EXPECT_FALSE(Break());
         EXPECT_EQ(Eligible(), 0);
       }},
      {"clock set backwards: nothing until it has caught up",
       [this] {
         // The elapsed time becomes about -99 s. The next step brings it to 29 s, still too short,
         // and the last one to 31 s.
         Clock(-100);
         EXPECT_FALSE(Break());
         Clock(100 + 28);
         EXPECT_FALSE(Break());
         Clock(2);
         EXPECT_TRUE(Break());
       }},
      {"a rewarded video in the gap neither shortens nor extends it",
       [this] {
         // The failed request for a video must not move this value, so the break at 31 s after
         // launch is still allowed.
         double begin = DataParam::beginShowInter;
         game().BtnHint();  // no video fills: only a request
         EXPECT_EQ(DataParam::beginShowInter, begin);
         Clock(31 - 1);
         EXPECT_TRUE(Break());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartWithGap(30);
    c.run();
  }
}

TEST_F(PacingTest, WithNoneLoadedEveryBreakPassesAndAsksForOne) {
  StartWithGap(0, false);
  EXPECT_FALSE(Break());
  EXPECT_FALSE(Break());
  // A break counts as eligible once the gap has passed, whether or not an interstitial is loaded,
  // and each one asks the network again.
  EXPECT_EQ(Eligible(), 2);
  EXPECT_EQ(NetworkCount("load:interstitial"), 2);
  EXPECT_EQ(TimeScale(), 1);
}

TEST_F(PacingTest, WithAdsRemovedABreakRecordsNothing) {
  dataParam = {{"timeDelayShowAds", 0}};
  Start({{"interstitial", nlohmann::json::object()}},
        R"({"tut":3,"currentLevel":1,"hightestLevel":1,"removeAds":true})");
  double last = DataParam::lastShowInter;
  // Far more than the gap of 0, so it is the removed ads and not the pacing that stop the break.
  Clock(60);
  EXPECT_FALSE(Break());
  EXPECT_EQ(DataParam::lastShowInter, last);
  EXPECT_EQ(Eligible(), 0);
  EXPECT_TRUE(trace.OfType("ad").empty()) << "not even a load request";
  AdsController::ShowInter();  // the controller's own rule, for a caller past the gate
  EXPECT_EQ(NetworkCount("load:interstitial"), 0);
}

TEST_F(PacingTest, DisplayedInterstitialsAreCountedForTheAbTestAndAttribution) {
  dataParam = {{"timeDelayShowAds", 0}};
  Start({{"interstitial", {{"close_after", 0.1}, {"latency", 0.1}}}});
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    ASSERT_TRUE(Break()) << "interstitial " << i + 1;
    // Long enough for the 0.1 s close delay; the wait after the tap covers the 0.1 s load of the
    // next interstitial.
    Seconds(0.15);
    ASSERT_TRUE(TapAdClose());
    Seconds(0.2);
  }
  EXPECT_EQ(DataParam::countShowInter, 30);
  // Attribution is called on each fifth display, while AB_INTER is called on every one and filters
  // the counts itself.
  EXPECT_EQ(CallsOf("SHOW_INTER_ATTRIBUTION"),
            (std::vector<std::string>{"5", "10", "15", "20", "25", "30"}));
  auto ab = CallsOf("AB_INTER");
  ASSERT_EQ(ab.size(), 30u) << "the A/B event picks its own milestones";
  EXPECT_EQ(ab.front(), "1");
  EXPECT_EQ(ab.back(), "30");
  EXPECT_EQ(CallsOf("AF_INTERS_DISPLAYED").size(), 30u);
  EXPECT_EQ(CallsOf("SUM_INTER_ALL_GAME").size(), 30u);
}

TEST_F(PacingTest, ANextPressStopsTheClockUntilTheInterstitialCloses) {
  dataParam = {{"timeDelayShowAds", 0}};
  Start({{"interstitial", nlohmann::json::object()}});
  game().BtnNext();
  EXPECT_EQ(LastAd("show_inter")["shown"], true);
  EXPECT_EQ(TimeScale(), 0);
  // The close delay runs on although the time scale is 0. The button is not there after 0.5 s but
  // is after 1.1 s in all.
  Seconds(0.5);
  EXPECT_FALSE(TapAdClose()) << "the close button waits a moment";
  EXPECT_TRUE(MusicMuted());
  Seconds(0.6);
  ASSERT_TRUE(TapAdClose());
  Frames(1);
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_FALSE(MusicMuted());
  EXPECT_EQ(DataParam::beginShowInter, engine->Now()) << "the gap starts again at the close";
  // The move from level 1 to level 2 goes through even though the press also brought up an
  // interstitial.
  EXPECT_EQ(save().currentLevel, 2);
  EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
}

TEST_F(PacingTest, AnInterstitialThatFailsToDisplayLeavesTheGapWhereItWas) {
  dataParam = {{"timeDelayShowAds", 0}};
  Start({{"interstitial", {{"show_error", 5}}}});
  double begin = DataParam::beginShowInter;
  // True because the request reached the service; the display error comes afterwards, and the
  // clock and the music must then be back to normal.
  EXPECT_TRUE(Break());
  Frames(1);
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_FALSE(MusicMuted());
  EXPECT_EQ(DataParam::beginShowInter, begin);
  EXPECT_EQ(NetworkCount("load:interstitial"), 0) << "no new request after a failed display";
  EXPECT_TRUE(AppOpenAdManager::ResumeFromAds) << "left as it was";
}

}  // namespace
}  // namespace wrapple
