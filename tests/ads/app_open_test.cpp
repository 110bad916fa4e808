// App-open ads: the tier ladder, the four-hour freshness and the two show triggers, against
// the simulated network's app-open ads.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "ads/app_open_ad_manager.h"
#include "ads/event_controller.h"
#include "app/launch.h"
#include "app/scenes.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "services/simulated_ad_network.h"
#include "support/temp_dir.h"
#include "support/test_launch.h"
#include "support/trace_capture.h"
#include "ui/music_controller.h"

namespace wrapple {
namespace {

// Ids that the network's records are expected to carry, in ladder order. AppOpenOps joins them to
// an op, as in "load:wrapple-app-open-1".
const std::string kTier1 = "wrapple-app-open-1";
const std::string kTier2 = "wrapple-app-open-2";
const std::string kTier3 = "wrapple-app-open-3";

// The menu straight after launch, its own app-open request behind it, with the network's
// app-open ads as `appOpen` says and interstitials that load and close quickly. The consent
// step of the start-up screen is not run: each test starts the loads itself, as that step does.
class AppOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook is static and captures this test object, so TearDown has to clear it; otherwise an
    // event sent later would write into a destroyed fixture.
    EventController::onCall = [this](const std::string& name, const std::string&) {
      calls.push_back(name);
    };
  }
  void TearDown() override { EventController::onCall = nullptr; }

  // Launches a fresh game and leaves the trace and the call list empty, so a test's expectations
  // start from its own actions. It can be called several times in one test, which the table-driven
  // tests do.
  void Launch(nlohmann::json appOpen, const std::string& savedata = "{}", bool onAppOpen = true) {
    LaunchOptions options = testing::TestLaunchOptions(content, 3, 1, kMenuScene, trace);
    // With a latency of 0.1 s and a close delay of 0, an interstitial is ready and closable within
    // a few frames of being asked for.
    options.ads = {{"app_open", appOpen}, {"interstitial", {{"latency", 0.1}, {"close_after", 0}}}};
    options.dataParam = {{"onAppOpen", onAppOpen}};
    options.wallClockStart = 1767225600;  // moves only with the frames and the test
    // The text is captured by value because the callback is stored in the options and runs inside
    // LaunchGame, not here.
    options.prepare = [savedata](Engine& e) { e.store().SetString("savedata", savedata); };
    // The old engine has to go first. The assignment below would otherwise build the new game
    // while the old one is still alive and tear the old one down last, although both share static
    // state such as the manager's instance.
    engine.reset();
    engine = LaunchGame(options);
    Frames(2);
    // Cleared after the two launch frames, so that whatever those frames recorded does not count
    // in the tests.
    trace.records.clear();
    calls.clear();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }
  // Adding a half rounds to the nearest frame, so a product that lands just under a whole number
  // does not lose one: 0.2 s gives 12 frames and 0.5 s gives 30.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  AppOpenAdManager& manager() { return AppOpenAdManager::Instance(); }
  // The app-open service's records since the last clear, as "op:unit".
  std::vector<std::string> AppOpenOps() const {
    std::vector<std::string> out;
    // The game's own records, such as show_app_open, share the "ad" type but are not matched by
    // the format test. Reading the format with a default lets a record without that field pass
    // through quietly.
    for (auto& r : trace.OfType("ad"))
      if (r.value("format", "") == "app_open")
        out.push_back(r["op"].get<std::string>() + ":" + r["unit"].get<std::string>());
    return out;
  }
  int AppOpenCount(const std::string& op) const {
    auto ops = AppOpenOps();
    // The colon is part of the prefix, so counting "load" matches "load:wrapple-app-open-1" but
    // neither "loaded:" nor "load_failed:".
    return static_cast<int>(std::count_if(
        ops.begin(), ops.end(), [&](const std::string& o) { return o.rfind(op + ":", 0) == 0; }));
  }
  // The game's requests to show one, as whether each reached the service.
  std::vector<bool> ShowRequests() const {
    // A refused request still gives an entry, false, so an empty list means that the game did not
    // even ask. The tests rely on telling these two apart.
    std::vector<bool> out;
    for (auto& r : trace.OfType("ad"))
      if (r["op"] == "show_app_open") out.push_back(r["shown"].get<bool>());
    return out;
  }
  // Both calls happen without a frame between them. The return is the first of the two show
  // triggers; calling ShowAdIfAvailable directly is the other.
  void ReturnToForeground() {
    engine->SetPause(true);
    engine->SetPause(false);
  }
  bool TapAdClose() {
    // Interstitials and app-open ads both answer to this button name, so the helper closes
    // whichever is on screen. It invokes the click handler directly and returns false when there
    // is no button.
    Button* close = FindButton(*engine, "AdClose");
    if (!close) return false;
    close->onClick.Invoke();
    return true;
  }
  // Frames until the manager holds an ad, at most two seconds; true when it does.
  bool WaitForAd() {
    // The check comes before each frame, so the loop stops in the frame that delivered the ad. The
    // freshness test needs this to age the ad exactly.
    for (int i = 0; i < 120 && !manager().ad; ++i) Frames(1);
    return manager().ad != nullptr;
  }

  testing::TempDir content;
  testing::TraceCapture trace;
  // Declared after the content folder and the trace, so the engine is destroyed before them. The
  // call list below is gone before the engine, one more reason for TearDown to clear the hook.
  std::unique_ptr<Engine> engine;
  std::vector<std::string> calls;
};

TEST_F(AppOpenTest, AFailedTierGivesWayToTheNextAndTheNextLadderStartsAtTierOne) {
  Launch({{"tiers", {false, true, true}}, {"latency", 0.1}, {"close_after", 0}});
  manager().LoadAd();
  // Half a second leaves room for two steps of the ladder at 0.1 s each: the failure of tier one,
  // then the load of tier two.
  Seconds(0.5);
  EXPECT_EQ(AppOpenOps(), (std::vector<std::string>{"load:" + kTier1, "load_failed:" + kTier1,
                                                    "load:" + kTier2, "loaded:" + kTier2}));
  ASSERT_NE(manager().ad, nullptr);
  EXPECT_EQ(manager().ad->adUnit(), kTier2);
  // The index is back at its starting value although the second tier filled. It reads 1 after a
  // wholly failed ladder too, and in both cases the next load asks for tier one.
  EXPECT_EQ(manager().tierIndex, 1);

  trace.records.clear();
  ReturnToForeground();
  Frames(2);
  // The close delay of 0 makes the button available this soon. Closing is what drops the ad and
  // starts the new ladder.
  ASSERT_TRUE(TapAdClose());
  Seconds(0.5);
  // Closed, dropped, and the next load begins again at the first tier.
  EXPECT_EQ(AppOpenOps(),
            (std::vector<std::string>{"show:" + kTier2, "displayed:" + kTier2, "hidden:" + kTier2,
                                      "load:" + kTier1, "load_failed:" + kTier1, "load:" + kTier2,
                                      "loaded:" + kTier2}));
  EXPECT_FALSE(manager().isShowingAd);
}

TEST_F(AppOpenTest, WhenEveryTierFailsNothingLoadsUntilTheNextLoadAd) {
  Launch({{"tiers", {false, false, false}}, {"latency", 0.1}});
  manager().LoadAd();
  Seconds(1);
  // One request for each tier and no second round: the ladder ends after its last failure instead
  // of wrapping round to tier one.
  EXPECT_EQ(AppOpenCount("load"), 3);
  EXPECT_EQ(AppOpenCount("load_failed"), 3);
  EXPECT_EQ(manager().ad, nullptr);
  EXPECT_EQ(manager().tierIndex, 1);

  trace.records.clear();
  Seconds(5);
  ReturnToForeground();
  Seconds(1);
  EXPECT_TRUE(AppOpenOps().empty()) << "neither time nor a show request starts a load";
  EXPECT_TRUE(trace.HasLogContaining("!IsAdAvailable app open => return"));
  manager().LoadAd();
  // A single frame is well short of the 0.1 s latency, so only the request can be on record, with
  // no answer yet.
  Frames(1);
  EXPECT_EQ(AppOpenOps(), std::vector<std::string>{"load:" + kTier1});
}

TEST_F(AppOpenTest, AnAdIsFreshForLessThanFourHoursOnTheWallClock) {
  const struct {
    double age;
    bool shown;
  } cases[] = {{3 * 3600 + 59 * 60, true}, {4 * 3600, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    Launch({{"latency", 0.1}});
    manager().LoadAd();
    ASSERT_TRUE(WaitForAd());
    // Aged in the very frame it loaded in, so its age is exactly what the clock was moved by.
    engine->wallClock().Advance(c.age);
    ASSERT_EQ(engine->Now() - manager().loadTime, c.age);
    // Holding a reference keeps the object alive, so the later comparison proves that it is the
    // same ad and not a new one at a reused address.
    std::shared_ptr<AppOpenAd> loaded = manager().ad;
    trace.records.clear();
    manager().ShowAdIfAvailable();
    Seconds(0.5);
    EXPECT_EQ(ShowRequests(), std::vector<bool>{c.shown});
    EXPECT_EQ(AppOpenCount("displayed"), c.shown ? 1 : 0);
    if (!c.shown) {
      EXPECT_EQ(manager().ad, loaded) << "an expired ad is left in place";
      EXPECT_EQ(AppOpenCount("load"), 0) << "and not replaced";
      EXPECT_TRUE(trace.HasLogContaining("!IsAdAvailable app open => return"));
    }
  }
}

TEST_F(AppOpenTest, TheControllersOwnFullScreenAdIsNoReturnToTheGame) {
  Launch({{"latency", 0.1}, {"close_after", 0}});
  manager().LoadAd();
  ASSERT_TRUE(WaitForAd());
  Seconds(0.2);  // the interstitial has loaded too
  // Showing the interstitial raises the static ResumeFromAds flag, which keeps a return to the
  // foreground from being taken for a return to the game.
  AdsController::ShowInter();
  Frames(2);
  ASSERT_TRUE(AppOpenAdManager::ResumeFromAds);
  // Away from the game and back while the interstitial is on screen.
  ReturnToForeground();
  Frames(2);
  // Empty rather than a single false: the return is filtered out before any show request is made.
  EXPECT_TRUE(ShowRequests().empty());
  EXPECT_FALSE(trace.HasLogContaining("=== show change app open ads"));

  ASSERT_TRUE(TapAdClose());
  Frames(2);
  // Closing the interstitial lowers the flag, and from then on the same pause and resume does lead
  // to an app-open ad.
  ASSERT_FALSE(AppOpenAdManager::ResumeFromAds);
  ReturnToForeground();
  Frames(2);
  EXPECT_EQ(ShowRequests(), std::vector<bool>{true});
  EXPECT_TRUE(trace.HasLogContaining("=== show change app open ads"));
  EXPECT_EQ(AppOpenCount("displayed"), 1);
}

TEST_F(AppOpenTest, AShownAdLeavesTheClockAndTheAudioAloneAndASecondReturnDoesNotShowItAgain) {
  Launch({{"latency", 0.1}, {"close_after", 0}});
  manager().LoadAd();
  ASSERT_TRUE(WaitForAd());
  ReturnToForeground();
  Frames(2);
  ASSERT_EQ(AppOpenCount("displayed"), 1);
  EXPECT_TRUE(manager().isShowingAd);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SUM_OPENADS_ALL_GAME"), 1);
  // An interstitial stops the time scale and mutes the music while it is up; an app-open ad must
  // do neither.
  EXPECT_EQ(engine->time().timeScale, 1);
  EXPECT_FALSE(MusicController::instance->music->mute);
  EXPECT_FALSE(MusicController::instance->soundOther->mute);

  ReturnToForeground();
  Frames(2);
  // The second return does ask, but is refused because an ad is showing. The refusal happens in
  // the game, so the service sees one show in all.
  EXPECT_EQ(ShowRequests(), (std::vector<bool>{true, false}));
  EXPECT_TRUE(trace.HasLogContaining("ko show app open"));
  EXPECT_EQ(AppOpenCount("show"), 1);
  ASSERT_TRUE(TapAdClose()) << "the first one is still on screen";
  Frames(2);
  EXPECT_FALSE(manager().isShowingAd);
  EXPECT_EQ(manager().ad, nullptr);
}

TEST_F(AppOpenTest, AShowThatFailsDropsTheAdAndLoadsAgain) {
  Launch({{"latency", 0.1}, {"show_error", 7}});
  manager().LoadAd();
  ASSERT_TRUE(WaitForAd());
  trace.records.clear();
  manager().ShowAdIfAvailable();
  // Two frames are enough for the failure and the new request, but not for the 0.1 s load, which
  // is why the manager holds no ad below.
  Frames(2);
  EXPECT_EQ(AppOpenOps(), (std::vector<std::string>{"show:" + kTier1, "display_failed:" + kTier1,
                                                    "load:" + kTier1}));
  EXPECT_EQ(manager().ad, nullptr);
  EXPECT_FALSE(manager().isShowingAd);
  EXPECT_EQ(FindButton(*engine, "AdClose"), nullptr);
}

TEST_F(AppOpenTest, RemovedAdsOrTheRemoteSwitchOffShowNothingYetLoadingGoesOn) {
  // Either condition alone must block showing, so each case sets one and leaves the other
  // permissive.
  const struct {
    const char* name;
    const char* savedata;
    bool onAppOpen;
  } cases[] = {{"ads removed", R"({"removeAds":true})", true}, {"remote switch off", "{}", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Launch({{"latency", 0.1}, {"close_after", 0}}, c.savedata, c.onAppOpen);
    manager().LoadAd();
    ASSERT_TRUE(WaitForAd()) << "loading goes on";
    ReturnToForeground();
    manager().ShowAdIfAvailable();
    Frames(2);
    // One false comes from the return to the foreground and one from the direct call: both
    // triggers meet the same conditions.
    EXPECT_EQ(ShowRequests(), (std::vector<bool>{false, false}));
    EXPECT_EQ(AppOpenCount("show"), 0);
    EXPECT_TRUE(trace.HasLogContaining("ko show app open"));
    // A refusal does not use up the ad. Compare a failed show, which drops it and loads another.
    EXPECT_NE(manager().ad, nullptr);
  }
}

TEST_F(AppOpenTest, TestAdsAreAskedForTheConfiguredDevicesBeforeEachLoad) {
  // Written before Launch, so the settings are in place when the game starts.
  content.Write("config/AdsController.json",
                R"({"testAdAppOpen": true, "testDeviceIds": ["device-a", "device-b"]})");
  Launch({{"latency", 0.1}});
  manager().LoadAd();
  ASSERT_TRUE(WaitForAd());
  // The cast is unchecked and relies on the test launch having installed the simulated network as
  // the mediation service.
  auto& network = static_cast<SimulatedAdNetwork&>(*engine->GetSystem<AdMediation>().service());
  EXPECT_EQ(network.appOpenTestDevices(), (std::vector<std::string>{"device-a", "device-b"}));
}

}  // namespace
}  // namespace wrapple
