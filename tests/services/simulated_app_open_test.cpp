// The simulated network's app-open ads: tiers that fill as configured, the full-screen card and
// what can go wrong with a show.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "services/simulated_ad_network.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// The order gives the tiers: the first unit is tier 1, the one that the first entry of "tiers"
// decides.
const std::vector<std::string> kTierUnits = {"open-1", "open-2", "open-3"};

class AppOpenNetworkTest : public ::testing::Test {
 protected:
  void Make(const nlohmann::json& run) {
    // The service came from a network that the engine owns, so it is released before the engine.
    service.reset();
    engine.reset();
    EngineOptions options;
    options.trace = &trace;
    engine = std::make_unique<Engine>(options);
    SimulatedAdSettings settings = SimulatedAdSettings::ReadForRun({}, run);
    // The units are set after the read and before the network is built, since the network is given
    // the finished settings.
    settings.appOpenUnits = kTierUnits;
    auto made = std::make_unique<SimulatedAdNetwork>(*engine, settings, 7);
    // As the engine's mediation takes ownership below, this plain pointer is good only until the
    // next Make().
    network = made.get();
    engine->GetSystem<AdMediation>().Install(std::move(made));
    service = network->AppOpenService();
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine->Frame(1.0 / 60);
  }
  // Loads `unit` and waits for the outcome: the ad, or null with `outcome` naming the error.
  std::shared_ptr<AppOpenAd> Load(const std::string& unit) {
    std::shared_ptr<AppOpenAd> got;
    outcome = "pending";
    // The callback writes to `got`, a local of this method, so the answer has to arrive within the
    // wait below. A latency above 0.6 s would leave the outcome "pending" and a callback referring
    // to a variable that is gone.
    service->Load(unit, ScreenOrientation::Portrait, {},
                  [&](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                    got = std::move(ad);
                    outcome = error ? "failed " + std::to_string(error->code) : "loaded";
                  });
    Seconds(0.6);
    return got;
  }
  // Listens to an ad's three notifications.
  void Listen(AppOpenAd& ad) {
    ad.opened = [this] { heard.push_back("opened"); };
    ad.closed = [this] { heard.push_back("closed"); };
    ad.failedToShow = [this](const AdError& e) {
      heard.push_back("failed " + std::to_string(e.code));
    };
  }

  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  SimulatedAdNetwork* network = nullptr;
  std::unique_ptr<AppOpenAdService> service;
  std::string outcome;
  std::vector<std::string> heard;
};

TEST_F(AppOpenNetworkTest, EachTierFillsAsTheRunSays) {
  const struct {
    nlohmann::json run;
    // In the first row the unit of no tier loads because naming the format makes it fill by
    // default. In the second, the list covers tier 1 alone, and the other units follow "fill". The
    // last run names nothing, so nothing fills.
    std::vector<std::string> outcomes;  // tiers 1, 2, 3, then a unit of no tier
  } cases[] = {
      {{{"app_open", {{"tiers", {true, false, true}}}}},
       {"loaded", "failed 204", "loaded", "loaded"}},
      {{{"app_open", {{"tiers", {false}}, {"fill", false}}}},
       {"failed 204", "failed 204", "failed 204", "failed 204"}},
      {{{"app_open", {{"load_error", -1}}}}, {"failed -1", "failed -1", "failed -1", "failed -1"}},
      {nlohmann::json::object(), {"failed 204", "failed 204", "failed 204", "failed 204"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run.dump());
    Make(c.run);
    std::vector<std::string> outcomes;
    for (const std::string& unit :
         {kTierUnits[0], kTierUnits[1], kTierUnits[2], std::string("x")}) {
      // The ad itself is dropped at once; the outcome is what counts here.
      Load(unit);
      outcomes.push_back(outcome);
    }
    EXPECT_EQ(outcomes, c.outcomes);
  }
}

TEST_F(AppOpenNetworkTest, AShownAdIsAFullScreenCardClosedByAdCloseThatStopsNoClock) {
  Make({{"app_open", {{"latency", 0.1}, {"close_after", 0.5}}}});
  std::shared_ptr<AppOpenAd> ad = Load("open-1");
  ASSERT_NE(ad, nullptr);
  Listen(*ad);
  ad->Show();
  EXPECT_TRUE(heard.empty()) << "opened comes at the next frame";
  Seconds(1.0 / 60);
  EXPECT_EQ(heard, std::vector<std::string>{"opened"});
  EXPECT_TRUE(network->fullScreenOpen());
  EXPECT_EQ(FindButton(*engine, "AdClose"), nullptr) << "not before close_after";
  // 30 frames on top of the one already run take the card past its 0.5 s, and the close button
  // appears.
  Seconds(0.5);
  Button* close = FindButton(*engine, "AdClose");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(engine->time().timeScale, 1);
  close->onClick.Invoke();
  // The closed notification is looked for after one more frame, like the opened one.
  Seconds(1.0 / 60);
  EXPECT_EQ(heard, (std::vector<std::string>{"opened", "closed"}));
  EXPECT_FALSE(network->fullScreenOpen());

  // A shown ad is used up.
  ad->Show();
  Seconds(1.0 / 60);
  EXPECT_EQ(heard.back(), "failed " + std::to_string(SimulatedAdNetwork::kNotReady));
}

TEST_F(AppOpenNetworkTest, AShowFailsWithItsErrorOrWhileAnotherCardIsOpen) {
  // A show error does not touch the load: the ad arrives as usual and fails when shown, without
  // opening a card.
  Make({{"app_open", {{"latency", 0.1}, {"show_error", 5}}}});
  std::shared_ptr<AppOpenAd> ad = Load("open-1");
  ASSERT_NE(ad, nullptr);
  Listen(*ad);
  ad->Show();
  Seconds(1.0 / 60);
  EXPECT_EQ(heard, std::vector<std::string>{"failed 5"});
  EXPECT_FALSE(network->fullScreenOpen());

  heard.clear();
  Make({{"app_open", {{"latency", 0.1}}}, {"interstitial", {{"latency", 0.1}}}});
  // This load needs no wait of its own, because the 0.6 s inside Load() also cover its latency of
  // 0.1 s.
  network->LoadInterstitial("inter");
  ad = Load("open-1");
  ASSERT_NE(ad, nullptr);
  network->ShowInterstitial("inter");
  Seconds(1.0 / 60);
  // The card must really be open here, or the next show would not meet the case under test.
  ASSERT_TRUE(network->fullScreenOpen());
  Listen(*ad);
  ad->Show();
  Seconds(1.0 / 60);
  EXPECT_EQ(heard, std::vector<std::string>{"failed " +
                                            std::to_string(SimulatedAdNetwork::kAlreadyShowing)});
}

TEST_F(AppOpenNetworkTest, TiersOfTheWrongKindAreNotUsed) {
  Make({});
  trace.records.clear();
  SimulatedAdSettings s =
      SimulatedAdSettings::ReadForRun({}, {{"app_open", {{"tiers", {true, "often"}}}}});
  // One wrong entry discards the whole list, the valid true included, and leaves a single log
  // line.
  EXPECT_TRUE(s.appOpen.tiers.empty());
  EXPECT_EQ(s.appOpen.fill, 1) << "named: it fills";
  EXPECT_EQ(trace.OfType("log").size(), 1u);
}

TEST_F(AppOpenNetworkTest, ItsAnswersAreDeliveredInTheFrameTheyFallDueIn) {
  Make({});
  std::vector<std::string> order;
  // The callbacks hold `order` by reference, so they have to run before the test returns; the
  // frames below see to that.
  network->Schedule(0, [&] {
    order.push_back("first");
    // Asked for at once from inside a delivery: still this frame.
    network->Schedule(0, [&] { order.push_back("at once"); });
    network->Schedule(0.5, [&] { order.push_back("later"); });
  });
  Seconds(1.0 / 60);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "at once"}));
  // "later" was asked for during the first frame, so its half second is counted from there and not
  // from the start of the test.
  Seconds(0.5);
  EXPECT_EQ(order.back(), "later");
}

}  // namespace
}  // namespace wrapple
