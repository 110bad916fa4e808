/*
 * Runs the event controller against recording analytics and attribution services and checks what
 * it sends and which remote values it stores. The fixture gives both fakes to the engine and keeps
 * plain pointers to them; Start then creates the controller with its default entries, and one
 * frame from Run completes the start. The fakes call back at once, so dependency check, defaults,
 * fetch and applying all finish within that frame. Fake settings must therefore be made before
 * Start and Run. Results land in static fields of EventController and DataParam, which are reset
 * around each test and again inside some loops.
 */
#include "ads/event_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/data_param.h"
#include "engine/engine.h"
#include "engine/services/outside_services.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// An analytics service that keeps what it was sent, with remote values the test sets.
class RecordingAnalytics : public AnalyticsService, public RemoteConfig {
 public:
  struct Event {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
  };
  // A test that changes nothing gets an available service whose fetch fails, so by default the
  // values come from the entries passed to Start.
  DependencyStatus status = DependencyStatus::Available;
  // Stands for the remote values and takes precedence over the defaults in GetValue.
  std::map<std::string, std::string> activated;
  TaskResult fetchResult = TaskResult::Faulted;
  FetchStatus fetchStatus = FetchStatus::Failure;
  std::vector<Event> events;
  std::vector<std::pair<std::string, std::string>> defaults;
  // Kept apart from the list, so that a call with an empty list can be told from no call.
  bool defaultsSet = false;
  int fetches = 0;
  int activations = 0;

  // Answers before returning, which is what lets a single frame carry the whole start.
  void CheckDependencies(std::function<void(DependencyStatus)> done) override { done(status); }
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& p) override {
    events.push_back({name, p});
  }
  // One object plays both services, so a test can set remote values and read events through the
  // same pointer.
  RemoteConfig& remoteConfig() override { return *this; }
  void SetDefaults(std::vector<std::pair<std::string, std::string>> d,
                   std::function<void()> done) override {
    defaults = std::move(d);
    defaultsSet = true;
    done();
  }
  // The first argument is ignored. The result and the status from LastFetchInfo are set
  // separately, so a test can pair them freely.
  void Fetch(double, std::function<void(TaskResult)> done) override {
    ++fetches;
    done(fetchResult);
  }
  // Counts the call and nothing more. Remote values are visible through GetValue whether or not
  // they were activated.
  void FetchAndActivate() override { ++activations; }
  FetchInfo LastFetchInfo() const override { return {fetchStatus, ""}; }
  std::string GetValue(const std::string& key) const override {
    // A key present here wins even if its text is empty, so the tests can supply an empty remote
    // value without falling back to the default.
    if (auto it = activated.find(key); it != activated.end()) return it->second;
    for (auto& [k, v] : defaults)
      if (k == key) return v;
    return "";
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.name);
    return out;
  }
  std::string Param(std::size_t i, std::size_t p = 0) const {
    // Fails loudly: at() throws for a missing event or parameter, and std::get throws if the value
    // is not a string. Numeric values have to be read directly.
    return std::get<std::string>(events.at(i).parameters.at(p).value);
  }
};

class RecordingAttribution : public AttributionService {
 public:
  void LogEvent(const std::string& name, const std::map<std::string, std::string>& p) override {
    events.emplace_back(name, p);
  }
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
};

// The controller goes by position, not by key. In order these feed timeDelayShowAds,
// displayBtnShop (inverted), test_native_ads, warningInternetRunTime, onAppOpen, onMrect and
// onBanner, so reordering the list changes what each value sets.
const std::vector<std::pair<std::string, std::string>> kDefaults = {
    {"gap", "30"}, {"shop", "1"}, {"native", "n"}, {"warn", "0"},
    {"open", "1"}, {"mrec", "1"}, {"banner", "1"}};

class EventControllerTest : public ::testing::Test {
 protected:
  EventControllerTest() {
    // Both classes keep their state in statics, which would carry over from an earlier test in the
    // same process.
    DataParam::ResetForLaunch();
    EventController::ResetForLaunch();
    auto a = std::make_unique<RecordingAnalytics>();
    auto b = std::make_unique<RecordingAttribution>();
    // The plain pointers are taken before the moves below empty the owners. The engine owns the
    // fakes from then on, so the pointers are good for as long as it lives.
    analytics = a.get();
    attribution = b.get();
    engine.GetSystem<OutsideServices>().SetAnalytics(std::move(a));
    engine.GetSystem<OutsideServices>().SetAttribution(std::move(b));
  }
  ~EventControllerTest() override {
    DataParam::ResetForLaunch();
    EventController::ResetForLaunch();
  }
  // The controller starts with these default entries.
  EventController& Start(std::vector<std::pair<std::string, std::string>> entries = kDefaults) {
    Engine::BuildScope scope(engine);
    auto* c = engine.CreateGameObject("EventController")->AddComponent<EventController>();
    // The entries are added before the first frame, because the start that reads them happens in
    // Run.
    for (auto& [k, v] : entries) c->remoteDefault.push_back({k, v});
    controller = c;
    return *c;
  }
  void Run() { engine.Frame(1.0 / 60); }

  testing::TraceCapture trace;
  // The options need the trace's address, so the trace is declared first. That also keeps it alive
  // until the engine has been destroyed.
  Engine engine{[this] {
    EngineOptions o;
    o.trace = &trace;
    return o;
  }()};
  RecordingAnalytics* analytics = nullptr;
  RecordingAttribution* attribution = nullptr;
  EventController* controller = nullptr;
};

TEST_F(EventControllerTest, LevelEventsCarryThePaddedNumberAndTheirMilestones) {
  Start();
  Run();
  ASSERT_TRUE(EventController::metricsInitDone);
  // Numbers are padded to three digits, so 5 becomes 005, while 1234 keeps all its digits. A
  // milestone level adds a second event with the same number: 5, 25 and 100 do, 26 does not.
  struct {
    int level;
    std::vector<std::string> names;
    std::string param;
  } cases[] = {
      {1, {"0.1_play_level_event"}, "play_level_001"},
      {5, {"0.1_play_level_event", "ab_play_level_005"}, "play_level_005"},
      {25, {"0.1_play_level_event", "ab_play_level_025"}, "play_level_025"},
      {26, {"0.1_play_level_event"}, "play_level_026"},
      {100, {"0.1_play_level_event", "ab_play_level_100"}, "play_level_100"},
      {1234, {"0.1_play_level_event"}, "play_level_1234"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.level);
    analytics->events.clear();
    EventController::PLAY_LEVEL_EVENT(c.level);
    EXPECT_EQ(analytics->Names(), c.names);
    EXPECT_EQ(analytics->events[0].parameters[0].name, "play_level_para");
    EXPECT_EQ(analytics->Param(0), c.param);
  }
  analytics->events.clear();
  // Changed after the start, yet the next events carry the new prefix, so the version is read when
  // an event is sent. Skip and hint events have no prefix.
  DataParam::createLevel.version = "2.3";
  EventController::WIN_LEVEL_EVENT(42);
  EventController::LOSE_LEVEL_EVENT(7);
  EventController::SKIP_LEVEL_NAME(100);
  EventController::HINT_LEVEL_NAME(9);
  EXPECT_EQ(analytics->Names(),
            (std::vector<std::string>{"2.3_win_level_event", "2.3_lose_level_event",
                                      "skip_level_name", "hint_level_name"}));
  EXPECT_EQ(analytics->Param(0), "win_level_042");
  EXPECT_EQ(analytics->Param(1), "lose_level_007");
  EXPECT_EQ(analytics->Param(2), "skip_level_100");
  EXPECT_EQ(analytics->Param(3), "hint_level_009");
  // The static still holds the zeros used for the last number: 9 needed two of them to become 009.
  EXPECT_EQ(EventController::nameTempParam, "00");
}

TEST_F(EventControllerTest, MilestonesSendOnlyAtTheirCounts) {
  Start();
  Run();
  // The two functions have different milestones: 10 counts for hints but not for interstitials,
  // and 15 the other way round.
  struct {
    void (*send)(int);
    int count;
    const char* name;  // nullptr: nothing
  } cases[] = {
      {EventController::AB_HINT, 5, "ab_hint_5"},
      {EventController::AB_HINT, 10, "ab_hint_10"},
      {EventController::AB_HINT, 15, nullptr},
      {EventController::AB_HINT, 20, "ab_hint_20"},
      {EventController::AB_INTER, 5, "ab_inter_show_5"},
      {EventController::AB_INTER, 10, nullptr},
      {EventController::AB_INTER, 15, "ab_inter_show_15"},
      {EventController::AB_INTER, 30, "ab_inter_show_30"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.count);
    analytics->events.clear();
    c.send(c.count);
    EXPECT_EQ(analytics->Names(),
              c.name ? std::vector<std::string>{c.name} : std::vector<std::string>{});
  }
}

TEST_F(EventControllerTest, TheVocabularyLetterForLetter) {
  Start();
  Run();
  EventController::SUM_INTER_ALL_GAME();
  EventController::SUM_VIDEO_SHOW_NAME("hint");
  EventController::SUM_OPENADS_ALL_GAME();
  EventController::REMOVE_ADS_FUNTION();
  EventController::FLOW_FIRST_OPEN("play_level_001");
  EventController::FOLLOW_BUTTON_GAMEPLAY("replay");
  EventController::FOLLOW_BUTTON_MAIN("main_removeads_click");
  EventController::MORE_GAME();
  // Some arguments are wrapped in fixed text: "replay" becomes "replaylevel_click". The main-menu
  // event adds "main_" in front and "_click" behind without looking at the argument, so one that
  // already has both ends up with them twice.
  std::vector<std::pair<std::string, std::string>> expected = {
      {"0.1_inter_show_all_game", "inter_show_all_game_value"},
      {"0.1_video_show_all_game", "video_showed_hint"},
      {"0.1_sum_app_open", "openads_show_all_game_value"},
      {"remove_ads_funtion", "remove_ads_done"},
      {"flow_first_open", "flow_play_level_001"},
      {"game_play", "replaylevel_click"},
      {"main_click", "main_main_removeads_click_click"},
      {"more_game", "more_game_click"},
  };
  // Asserted before the loop, which indexes the recorded events by the length of the expected
  // list.
  ASSERT_EQ(analytics->events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(analytics->events[i].name, expected[i].first);
    EXPECT_EQ(analytics->Param(i), expected[i].second);
  }
  analytics->events.clear();
  // The first argument and the unit in the ad info differ on purpose: the event must report
  // "unit-1" from the info, not "unit-x".
  EventController::OnAdRevenuePaidEvent("unit-x", {"SampleNet", "unit-1", "INTER", 0.0125});
  ASSERT_EQ(analytics->events.size(), 1u);
  const auto& p = analytics->events[0].parameters;
  std::vector<std::string> keys;
  for (auto& q : p) keys.push_back(q.name);
  EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                            "value", "currency"}));
  // Platform and currency are fixed texts, since the ad info carries neither. The order of the
  // parameters is checked above, which is what makes these indexes valid.
  EXPECT_EQ(std::get<std::string>(p[0].value), "AppLovin");
  EXPECT_EQ(std::get<std::string>(p[1].value), "SampleNet");
  EXPECT_EQ(std::get<std::string>(p[2].value), "unit-1");
  // The revenue is sent as a double, not as text, so std::get would throw if its type changed.
  EXPECT_EQ(std::get<double>(p[4].value), 0.0125);
  EXPECT_EQ(std::get<std::string>(p[5].value), "USD");
}

TEST_F(EventControllerTest, AttributionCarriesItsOwnNameAsTheOnlyEntry) {
  // No controller has been started in this test, so these static calls work from the attribution
  // service alone.
  EventController::AF_LEVEL_ACHIEVED();  // no readiness check
  EventController::SHOW_INTER_ATTRIBUTION(10);
  EventController::SHOW_VIDEO_ATTRIBUTION(2);
  EventController::AF_VIDEO_AD_ELIGIBLE();
  ASSERT_EQ(attribution->events.size(), 4u);
  EXPECT_EQ(attribution->events[0].first, "af_level_achieved");
  EXPECT_EQ(attribution->events[0].second,
            (std::map<std::string, std::string>{{"af_level_achieved", ""}}));
  // The count is appended without padding, unlike the level numbers in the analytics events.
  EXPECT_EQ(attribution->events[1].first, "inter_show_10");
  EXPECT_EQ(attribution->events[2].first, "video_show_2");
  EXPECT_EQ(attribution->events[3].first, "af_rewarded_ad_eligible");
}

TEST_F(EventControllerTest, AServiceThatIsMissingGetsOnlyRevenueAndAppliesNothing) {
  // Has to be set before the start, which asks for the status once and gives up on anything
  // applied later.
  analytics->status = DependencyStatus::UnavailableMissing;
  Start();
  Run();
  EXPECT_FALSE(EventController::metricsInitDone);
  EXPECT_FALSE(analytics->defaultsSet);
  EventController::PLAY_LEVEL_EVENT(5);
  EventController::AB_HINT(5);
  EventController::OnAdRevenuePaidEvent("u", {"net", "u", "BANNER", 0.5});
  // The level and hint events are held back while metricsInitDone is false; the revenue event does
  // not depend on it.
  EXPECT_EQ(analytics->Names(), std::vector<std::string>{"ad_impression"});
  // The default entries would switch the banner on and set a gap of 30, so these reset values show
  // that nothing was applied.
  EXPECT_FALSE(DataParam::onBanner);
  EXPECT_EQ(DataParam::timeDelayShowAds, 0);
  EXPECT_TRUE(trace.HasLogContaining("UnavailableMissing"));
}

TEST_F(EventControllerTest, EachPositionFollowsItsRule) {
  struct {
    std::string text;
    bool on;         // positions 3 to 6
    bool shopShown;  // position 1, inverted
  } cases[] = {{"0", false, true},
               {"1", true, false},
               {"false", true, false},
               {"no", true, false},
               {"", true, false}};
  for (auto& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    // The flags are static, so without the reset a case could pass on what the previous one left
    // behind.
    DataParam::ResetForLaunch();
    analytics->activated.clear();
    for (const char* key : {"shop", "warn", "open", "mrec", "banner"})
      analytics->activated[key] = c.text;
    analytics->activated["gap"] = "12.5";
    EventController& ec = Start();
    Run();
    // Run has already applied the values after a faulted task. This call reports a completed task
    // while the fetch status still says failure, and the same values must come out.
    ec.FetchComplete(RemoteConfig::TaskResult::Completed);
    EXPECT_FLOAT_EQ(DataParam::timeDelayShowAds, 12.5f);
    EXPECT_EQ(DataParam::displayBtnShop, c.shopShown);
    // No remote value is set for this key, so the text is the default entry's, passed on
    // unchanged.
    EXPECT_EQ(DataParam::test_native_ads, "n");
    EXPECT_EQ(DataParam::warningInternetRunTime, c.on);
    EXPECT_EQ(DataParam::onAppOpen, c.on);
    EXPECT_EQ(DataParam::onMrect, c.on);
    EXPECT_EQ(DataParam::onBanner, c.on);
    // Removes this case's controller at once, so the next Start does not leave two of them in the
    // scene.
    engine.DestroyImmediate(&ec.gameObject());
  }
}

TEST_F(EventControllerTest, AGapThatIsNoNumberStopsApplyingAtOnce) {
  // Parsing a leading number is not enough. "12,5" and "12.5s" have text left over, "nan" and
  // "inf" are not finite, "-3" is negative, and "1e40" is beyond the largest float, about 3.4e38.
  for (const char* gap : {"", "abc", "12,5", "nan", "inf", "-3", "1e40", "12.5s"}) {
    SCOPED_TRACE(gap);
    DataParam::ResetForLaunch();
    analytics->activated = {{"gap", gap}};
    EventController& ec = Start();
    Run();
    EXPECT_EQ(DataParam::timeDelayShowAds, 0);
    // The default entry for the banner is "1", so false here shows that applying stopped at the
    // first position.
    EXPECT_FALSE(DataParam::onBanner) << "nothing after the gap is applied either";
    EXPECT_FALSE(DataParam::displayBtnShop);
    engine.DestroyImmediate(&ec.gameObject());
  }
}

TEST_F(EventControllerTest, TooFewEntriesApplyTheFirstOnes) {
  Start({{"gap", "4"}, {"shop", "0"}, {"native", "x"}, {"warn", "1"}});
  Run();
  EXPECT_EQ(DataParam::timeDelayShowAds, 4);
  // The shop text is "0", and this position is inverted, so the button is shown. Positions 0 to 3
  // are applied; the flags from position 4 on keep their reset values.
  EXPECT_TRUE(DataParam::displayBtnShop);
  EXPECT_TRUE(DataParam::warningInternetRunTime);
  EXPECT_FALSE(DataParam::onAppOpen);
  EXPECT_FALSE(DataParam::onBanner);
}

TEST_F(EventControllerTest, ARepeatedOrEmptyKeyStopsTheStart) {
  for (auto entries :
       {std::vector<std::pair<std::string, std::string>>{{"gap", "4"}, {"shop", "0"}, {"gap", "9"}},
        std::vector<std::pair<std::string, std::string>>{{"gap", "4"}, {"", "0"}}}) {
    DataParam::ResetForLaunch();
    // Clears metricsInitDone as well, which the expectation below needs to be meaningful in each
    // round.
    EventController::ResetForLaunch();
    // The fake outlives the loop's controllers, so its records have to be cleared by hand.
    analytics->defaultsSet = false;
    analytics->fetches = 0;
    EventController& ec = Start(entries);
    Run();
    EXPECT_FALSE(analytics->defaultsSet);
    EXPECT_EQ(analytics->fetches, 0);
    EXPECT_FALSE(EventController::metricsInitDone);
    // The first entry is valid in both lists, yet its gap of 4 is not applied: one bad key rejects
    // the whole list before anything is sent or stored.
    EXPECT_EQ(DataParam::timeDelayShowAds, 0);
    engine.DestroyImmediate(&ec.gameObject());
  }
}

TEST_F(EventControllerTest, ASuccessfulFetchActivatesAndSaysSo) {
  struct {
    RemoteConfig::TaskResult task;
    RemoteConfig::FetchStatus status;
    int activations;
    bool completeLine;
  } cases[] = {
      {RemoteConfig::TaskResult::Completed, RemoteConfig::FetchStatus::Success, 1, true},
      {RemoteConfig::TaskResult::Faulted, RemoteConfig::FetchStatus::Failure, 0, false},
      {RemoteConfig::TaskResult::Cancelled, RemoteConfig::FetchStatus::Pending, 0, false},
  };
  for (auto& c : cases) {
    // Otherwise the completion line logged by the successful first case would still be found in
    // the two that must not have it.
    trace.records.clear();
    analytics->activations = 0;
    analytics->fetchResult = c.task;
    analytics->fetchStatus = c.status;
    EventController& ec = Start();
    Run();
    EXPECT_EQ(analytics->activations, c.activations);
    // The 30 in the line is the gap from the default entries.
    EXPECT_EQ(trace.HasLogContaining("======= fetch complete:30"), c.completeLine);
    EXPECT_TRUE(
        trace.HasLogContaining("========= onAppOpen, onMrect, onBanner: True,  True,  True"));
    EXPECT_TRUE(DataParam::onBanner) << "the defaults apply whatever the fetch did";
    engine.DestroyImmediate(&ec.gameObject());
  }
}

}  // namespace
}  // namespace wrapple
