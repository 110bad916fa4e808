// The simulated ad network on its own: its settings, its random stream, its timing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "services/simulated_ad_network.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// An engine with nothing but the network, and a component that hears its notifications.
class NetworkTest : public ::testing::Test {
 protected:
  // Engine and network get the same seed on purpose: if they shared one random stream, the draws
  // of one would show in the other. An empty `run` names no format.
  void Make(const nlohmann::json& configured, const nlohmann::json& run, std::uint64_t seed = 7) {
    EngineOptions options;
    options.seed = seed;
    options.trace = &trace;
    engine = std::make_unique<Engine>(options);
    auto made = std::make_unique<SimulatedAdNetwork>(
        *engine, SimulatedAdSettings::ReadForRun(configured, run), seed);
    // The pointer is taken before Install() receives the ownership. It is good until the next
    // Make() replaces the engine.
    network = made.get();
    engine->GetSystem<AdMediation>().Install(std::move(made));
    listener = engine->CreateGameObject("Listener")->AddComponent<Component>();
    // Both formats write the same words into `heard`, so a test that uses both could not tell them
    // apart there.
    for (auto* events : {&network->interstitial, &network->rewarded}) {
      events->loaded.Add(*listener, [this](const std::string&) { heard.push_back("loaded"); });
      events->loadFailed.Add(*listener, [this](const std::string&, int e) {
        heard.push_back("failed " + std::to_string(e));
      });
    }
    network->rewarded.rewardReceived.Add(
        *listener, [this](const std::string&, const AdReward&) { heard.push_back("reward"); });
    network->rewarded.hidden.Add(*listener,
                                 [this](const std::string&) { heard.push_back("hidden"); });
  }
  // Time is rounded to whole frames of 1/60 s: 0.45 gives 27 frames, and 1.0 / 60 gives one.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine->Frame(1.0 / 60);
  }

  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  SimulatedAdNetwork* network = nullptr;
  Component* listener = nullptr;
  std::vector<std::string> heard;
};

TEST_F(NetworkTest, AChanceOfFillDrawsFromItsOwnStream) {
  // Builds a new engine and network at each call and returns forty marks, F for a fill and - for
  // none, so two runs can be compared as texts.
  auto outcomes = [this] {
    Make({}, {{"interstitial", {{"fill", 0.5}, {"latency", 0}}}});
    std::string seen;
    for (int i = 0; i < 40; ++i) {
      network->LoadInterstitial("u");
      Seconds(1.0 / 60);
      seen += network->IsInterstitialReady("u") ? 'F' : '-';
      if (network->IsInterstitialReady("u")) {
        // A filled ad is shown and closed so that the next round has to load again.
        network->ShowInterstitial("u");
        Seconds(2.0 / 60);
        network->CloseFullScreen();
        Seconds(1.0 / 60);
      }
    }
    // The game's own generator is where a fresh one with the same seed would be.
    Random fresh(7);
    EXPECT_EQ(engine->random().value(), fresh.value());
    return seen;
  };
  std::string first = outcomes();
  EXPECT_EQ(outcomes(), first) << "the same seed, the same fills";
  // At a chance of 0.5, forty equal outcomes have odds of 2 in 2^40, so both marks are expected.
  EXPECT_NE(first.find('F'), std::string::npos);
  EXPECT_NE(first.find('-'), std::string::npos);
}

TEST_F(NetworkTest, OnlyTheFormatsARunNamesFillOverTheConfiguredValues) {
  nlohmann::json configured = {{"rewarded", {{"latency", 2.0}, {"video_seconds", 9}}},
                               {"interstitial", {{"latency", 0.25}}}};
  // The run's 4 replaces the configured 9 for the video, while the latency of 2.0, which the run
  // leaves out, stays.
  SimulatedAdSettings s = SimulatedAdSettings::ReadForRun(
      configured, {{"rewarded", {{"video_seconds", 4}, {"reward_at", 5}}}});
  EXPECT_EQ(s[AdFormat::Rewarded].fill, 1);
  EXPECT_EQ(s[AdFormat::Rewarded].latency, 2.0) << "configured";
  EXPECT_EQ(s[AdFormat::Rewarded].videoSeconds, 4) << "the run's";
  EXPECT_EQ(s[AdFormat::Rewarded].rewardAt, 5);
  EXPECT_EQ(s[AdFormat::Interstitial].fill, 0) << "not named: no fill";
  EXPECT_EQ(s[AdFormat::Banner].fill, 0);
  // Without a run, a configured format fills by default.
  SimulatedAdSettings all = SimulatedAdSettings::Read(configured);
  EXPECT_EQ(all[AdFormat::Interstitial].fill, 1);
  EXPECT_EQ(all[AdFormat::Interstitial].latency, 0.25);
}

TEST_F(NetworkTest, SettingsOfTheWrongKindKeepTheBuiltInValues) {
  Make({}, {});
  // Drops what Make() recorded, so the three lines counted below belong to this read.
  trace.records.clear();
  SimulatedAdSettings s = SimulatedAdSettings::ReadForRun(
      {}, {{"rewarded", {{"fill", "often"}, {"latency", -3}, {"show_error", "x"}}}});
  // Each bad value is refused by itself: a text for the fill, a negative latency and a text for
  // the error.
  EXPECT_EQ(s[AdFormat::Rewarded].fill, 1);
  EXPECT_EQ(s[AdFormat::Rewarded].latency, SimulatedAdFormat{}.latency);
  EXPECT_EQ(s[AdFormat::Rewarded].showError, 0);
  EXPECT_EQ(trace.OfType("log").size(), 3u) << "one line each";
}

TEST_F(NetworkTest, LoadsTakeTheirLatencyAndFailuresCarryTheirCodes) {
  struct Case {
    nlohmann::json settings;
    std::string outcome;
  };
  // The fill may be a plain true or false as well as a chance, and a load without fill reports
  // 204.
  const Case cases[] = {{{{"latency", 0.5}}, "loaded"},
                        {{{"latency", 0.5}, {"fill", false}}, "failed 204"},
                        {{{"latency", 0.5}, {"load_error", -1009}}, "failed -1009"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.dump());
    heard.clear();
    Make({}, {{"rewarded", c.settings}});
    network->LoadRewardedAd("v");
    network->LoadRewardedAd("v");  // one load at a time
    // 27 frames fall short of the 30 that make 0.5 s. The 6 frames after the check bring the total
    // to 33, past the latency.
    Seconds(0.45);
    EXPECT_TRUE(heard.empty());
    Seconds(0.1);
    EXPECT_EQ(heard, std::vector<std::string>{c.outcome});
  }
}

TEST_F(NetworkTest, AVideoLeftBeforeItsEndPaysNothingEvenLater) {
  // The reward is due at 2.5 s, half a second after the video ends at 2.
  Make({}, {{"rewarded", {{"latency", 0}, {"video_seconds", 2}, {"reward_at", 2.5}}}});
  network->LoadRewardedAd("v");
  Seconds(0.1);
  network->ShowRewardedAd("v");
  // This is 113 frames, about 1.88 s, so the video is left just before its end. The further second
  // passes 2.5 s, where a reward still pending would have shown up.
  Seconds(1.9 - 1.0 / 60);
  network->CloseFullScreen();
  Seconds(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "hidden"}));

  heard.clear();
  network->LoadRewardedAd("v");
  Seconds(0.1);
  network->ShowRewardedAd("v");
  // 123 frames end after the video but before the reward is due, so "hidden" comes ahead of
  // "reward".
  Seconds(2.05);
  network->CloseFullScreen();  // at the end: the late reward still comes
  Seconds(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "hidden", "reward"}));
}

}  // namespace
}  // namespace wrapple
