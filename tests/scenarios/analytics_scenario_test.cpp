// The analytics and attribution stand-ins, remote configuration and the designer's funnel,
// through the real wrapple-sim and wrapple-tool.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "scenarios/tool_run.h"
#include "support/local_server.h"
#include "support/sim_run.h"

namespace wrapple {
namespace {

const std::string kScenarios = std::string(WRAPPLE_TEST_DATA) + "/scenarios";

nlohmann::json Load(const std::string& relative) {
  std::ifstream in(kScenarios + "/" + relative);
  return nlohmann::json::parse(in);
}

// Names keep the order of the trace, repeats included.
std::vector<std::string> EventNames(const testing::SimResult& run, const std::string& type) {
  std::vector<std::string> names;
  for (auto& r : run.OfType(type)) names.push_back(r["name"]);
  return names;
}

// Compares the whole text, so a line that merely contains the wanted words doesn't count.
bool HasLog(const testing::SimResult& run, const std::string& text) {
  for (auto& r : run.OfType("log"))
    if (r["text"] == text) return true;
  return false;
}

// The menu, a tap on play, a few seconds of the level, a quit: one launch on a store.
nlohmann::json Launch(nlohmann::json services) {
  // Offline unless a test overwrites the member. The services value goes in as given, whatever its
  // shape, which lets the refusal test pass broken ones. The quit at 6.5 s comes before the time
  // limit of 7.0 s.
  return {{"online", false},
          {"config", {{"Datacontroller", {{"debug", true}}}}},
          {"services", services},
          {"steps", {{{"at", 4.0}, {"tap", "BtnTaptoplay"}}, {{"at", 6.5}, {"quit", true}}}},
          {"until", 7.0}};
}

// The temporary folder lives as long as one test, and every Run in it opens the same store.db. A
// second Run is therefore the next launch of the same install, while separate tests start from an
// empty store.
class AnalyticsScenarioTest : public ::testing::Test {
 protected:
  testing::SimResult Run(const nlohmann::json& scenario, const std::string& extra = "") {
    return testing::RunSim(dir, scenario,
                           "--store '" + (dir.path() / "store.db").string() + "' " + extra);
  }
  testing::TempDir dir;
};

TEST_F(AnalyticsScenarioTest, AMissingServiceSendsNothingAndLeavesEverySwitchOff) {
  auto run = Run(Launch({{"analytics", {{"status", "missing"}}}}));
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  EXPECT_TRUE(run.OfType("analytics").empty());
  EXPECT_TRUE(HasLog(run, "=====The analytics service is not available: UnavailableMissing====="));
  // Searches for part of the text, unlike HasLog: the line that sums up the switches must be
  // absent whatever values it would print.
  for (auto& r : run.OfType("log"))
    EXPECT_EQ(r["text"].get<std::string>().find("onBanner"), std::string::npos);
}

TEST_F(AnalyticsScenarioTest, AServerValueTakesEffectInTheLaunchAfterTheOneThatFetchedIt) {
  nlohmann::json values = {{"time_delay_show_ads", "12.5"}, {"on_banner", "0"}};
  auto first = Run(Launch({{"remote", {{"values", values}}}}));
  ASSERT_EQ(first.exitCode, 0) << first.traceText;
  // The server sent 12.5 and a banner switched off, yet this launch still reports 30 and True. The
  // fetched values only go into the store, to be applied next time.
  EXPECT_TRUE(HasLog(first, "======= fetch complete:30"));
  EXPECT_TRUE(HasLog(first, "========= onAppOpen, onMrect, onBanner: True,  True,  True"));
  auto stored = first.OfType("end")[0]["store"]["remoteconfig"];
  // The store holds the values as JSON text, so they are parsed before the comparison and the
  // order of keys doesn't matter.
  ASSERT_TRUE(stored.is_string());
  EXPECT_EQ(nlohmann::json::parse(stored.get<std::string>()), values);

  // This fetch brings nothing, so the False for the banner below can only come from what the first
  // launch stored.
  auto second = Run(Launch({{"remote", {{"values", nullptr}, {"fail", true}}}}));
  ASSERT_EQ(second.exitCode, 0) << second.traceText;
  EXPECT_FALSE(HasLog(second, "======= fetch complete:12.5")) << "a failed fetch says nothing";
  EXPECT_TRUE(HasLog(second, "========= onAppOpen, onMrect, onBanner: True,  True,  False"));
}

TEST_F(AnalyticsScenarioTest, TheRemoteWarningSwitchOpensTheWarningOfflineInTheNextLaunch) {
  auto first = Run(Launch({{"remote", {{"values", {{"warning_internet_run_time", "1"}}}}}}));
  ASSERT_EQ(first.exitCode, 0);
  // Both launches are offline, so being offline isn't enough to open the warning: the stored
  // switch is the only thing the second launch has in addition.
  for (auto& r : first.OfType("popup")) EXPECT_NE(r["name"], "WarningInterNetPanel_0");
  auto second = Run(Launch({{"remote", {{"fail", true}}}}));
  ASSERT_EQ(second.exitCode, 0);
  auto popups = second.OfType("popup");
  EXPECT_TRUE(std::any_of(popups.begin(), popups.end(), [](auto& r) {
    return r["name"] == "WarningInterNetPanel_0" && r["open"] == true;
  }));
}

TEST_F(AnalyticsScenarioTest, LaunchValuesWinOverWhatRemoteConfigurationApplies) {
  nlohmann::json scenario = Launch(nlohmann::json::object());
  // Given in the scenario itself, not by a service. With no remote values the banner switch would
  // read True, as in the first launch of the test above, so the False below shows that the
  // scenario's value has the last word.
  scenario["dataParam"] = {{"onBanner", false}, {"timeDelayShowAds", 12.5}};
  auto run = Run(scenario);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(HasLog(run, "========= onAppOpen, onMrect, onBanner: True,  True,  False"));
  for (auto& r : run.OfType("ad")) {
    if (r["op"] == "show_banner") {
      EXPECT_EQ(r["shown"], false) << r.dump();
    }
  }
}

TEST_F(AnalyticsScenarioTest, ARemoteAddressIsFetchedOverHttp) {
  testing::LocalServer server;
  server.server().Get("/remote.json", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"on_mrect":"0"})", "application/json");
  });
  // Well-formed JSON, but the value is a number where a string is expected. The fetch still ends
  // with status 200, and the next launch keeps the default True.
  server.server().Get("/broken.json", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"on_mrect":0})", "application/json");
  });
  server.Start();
  // The first element spells out std::pair so that the element type of the list can be deduced;
  // the second can then be plain braces.
  for (auto [path, mrecNext] : {std::pair{"/remote.json", "False"}, {"/broken.json", "True"}}) {
    SCOPED_TRACE(path);
    // Each address starts as a fresh install. Otherwise the "0" stored from the first address
    // could still switch the rectangle off in the second case, which expects True.
    std::filesystem::remove(dir.path() / "store.db");
    nlohmann::json scenario = Launch(nlohmann::json::object());
    scenario["online"] = true;
    scenario["config"]["EventController"] = {{"remoteConfigUrl", server.Url(path)}};
    auto first = Run(scenario);
    ASSERT_EQ(first.exitCode, 0) << first.traceText;
    auto http = first.OfType("http");
    const std::string url = server.Url(path);  // clang 14 cannot capture a binding
    EXPECT_TRUE(std::any_of(http.begin(), http.end(),
                            [&](auto& r) { return r["url"] == url && r["status"] == 200; }));
    // Launch is offline again and the fetch fails, so this run shows what the first one left in
    // the store.
    auto second = Run(Launch({{"remote", {{"fail", true}}}}));
    EXPECT_TRUE(HasLog(second, std::string("========= onAppOpen, onMrect, onBanner: True,  ") +
                                   mrecNext + ",  True"));
  }
}

TEST_F(AnalyticsScenarioTest, TheFirstLaunchFlowIsSentOnlyInTheFirstLaunch) {
  auto first = Run(Load("flows/first_run.json"));
  ASSERT_EQ(first.exitCode, 0);
  auto names = EventNames(first, "analytics");
  EXPECT_NE(std::find(names.begin(), names.end(), "flow_first_open"), names.end());
  // The first level's start, in the vocabulary's words and order.
  auto records = first.OfType("analytics");
  auto play = std::find_if(records.begin(), records.end(),
                           [](auto& r) { return r["name"] == "0.1_play_level_event"; });
  ASSERT_NE(play, records.end());
  EXPECT_EQ((*play)["params"], (nlohmann::json{{"play_level_para", "play_level_001"}}));
  // Looks at the very next analytics record, so nothing may be sent between the level's start and
  // its first-launch counterpart.
  EXPECT_EQ((*(play + 1))["params"],
            (nlohmann::json{{"flow_first_open_para", "flow_play_level_001"}}));
  auto attribution = first.OfType("attribution");
  ASSERT_FALSE(attribution.empty());
  EXPECT_EQ(attribution[0]["payload"], (nlohmann::json{{"af_level_achieved", ""}}));

  nlohmann::json again = Launch(nlohmann::json::object());
  auto second = Run(again);
  ASSERT_EQ(second.exitCode, 0);
  names = EventNames(second, "analytics");
  EXPECT_EQ(std::find(names.begin(), names.end(), "flow_first_open"), names.end());
  // Shows that the second launch did send events, so the missing flow_first_open isn't just
  // silence.
  EXPECT_NE(std::find(names.begin(), names.end(), "main_click"), names.end());
}

TEST_F(AnalyticsScenarioTest, TheFunnelCountsWhatThePlaySent) {
  auto wins = Run(Load("flows/first_run.json"));
  ASSERT_EQ(wins.exitCode, 0);
  // Runs on the same store and folder as the wins, so events.jsonl gathers both launches, just as
  // the expected counts do.
  auto loss = Run(Load("outcomes/lose_normal_spikes.json"),
                  "--content-overlay '" + kScenarios + "/outcomes/content'");
  ASSERT_EQ(loss.exitCode, 0);
  std::map<int, std::map<std::string, int>> expected;
  for (const auto* run : {&wins, &loss})
    for (auto& r : run->OfType("analytics")) {
      std::string name = r["name"];
      for (auto [suffix, column] : {std::pair{"_play_level_event", "started"},
                                    {"_win_level_event", "won"},
                                    {"_lose_level_event", "lost"}}) {
        std::string s = suffix;
        // The name must be longer than the suffix, which also keeps the subtraction from wrapping
        // below zero. "0.1_play_level_event" has 20 characters and the suffix 17, so the
        // comparison starts at 3.
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
          std::string value = r["params"].begin().value();
          // The level number is what follows the last underscore: "play_level_001" gives "001",
          // which is level 1. The map creates missing counts as 0, so a level that was never lost
          // compares as 0 later.
          ++expected[std::stoi(value.substr(value.rfind('_') + 1))][column];
        }
      }
    }
  ASSERT_FALSE(expected.empty());

  auto png = dir.path() / "funnel.png";
  auto tool = testing::RunTool(
      dir, "funnel '" + (dir.path() / "events.jsonl").string() + "' '" + png.string() + "'");
  ASSERT_EQ(tool.exitCode, 0) << tool.err;
  EXPECT_TRUE(std::filesystem::exists(png));
  std::istringstream table(tool.out);
  std::string header;
  std::getline(table, header);
  EXPECT_EQ(header, "level\tstarted\twon\tlost\thints\tskips\twin_rate");
  int rows = 0, previous = 0;
  for (std::string line; std::getline(table, line); ++rows) {
    std::istringstream cells(line);
    int level, started, won, lost, hints, skips;
    std::string rate;
    // The rate is read as text and not checked; the counts before it are.
    cells >> level >> started >> won >> lost >> hints >> skips >> rate;
    SCOPED_TRACE(line);
    // Strictly greater, so a level can't appear on two rows either.
    EXPECT_GT(level, previous) << "in level order";
    previous = level;
    EXPECT_EQ(started, expected[level]["started"]);
    EXPECT_EQ(won, expected[level]["won"]);
    EXPECT_EQ(lost, expected[level]["lost"]);
  }
  // Catches a level the table left out, which the checks row by row can't notice.
  EXPECT_EQ(rows, static_cast<int>(expected.size()));
}

TEST_F(AnalyticsScenarioTest, AServicesMemberOfTheWrongShapeIsRefused) {
  // In turn: an unknown status, a number where remote values must be strings, a string where a
  // bool belongs, and a string in place of the whole services object.
  for (nlohmann::json bad :
       {nlohmann::json{{"analytics", {{"status", "maybe"}}}},
        nlohmann::json{{"remote", {{"values", {{"on_banner", 0}}}}}},
        nlohmann::json{{"remote", {{"fail", "yes"}}}}, nlohmann::json("none")}) {
    SCOPED_TRACE(bad.dump());
    auto run = Run(Launch(bad));
    EXPECT_EQ(run.exitCode, 2);
  }
}

}  // namespace
}  // namespace wrapple

namespace wrapple {
namespace {

// A fresh install with every ad format filling: the remote defaults switch the banner and the
// medium rectangle on once they are applied, and the first break past the 30-second gap shows
// an interstitial. The first run's own steps up to its replay (a break at 30.5 s).
TEST(FreshInstallAdsFlow, DefaultsBringBannerRectangleAndAnInterstitialPastTheGap) {
  nlohmann::json scenario = Load("flows/first_run.json");
  nlohmann::json steps = nlohmann::json::array();
  // Keeps the flow up to and including the replay at 30.5 s and drops its screenshots.
  for (auto& step : scenario["steps"])
    if (step["at"].get<double>() <= 30.5 && !step.contains("screenshot")) steps.push_back(step);
  // One dump while the interstitial is up, a tap to close it 2.5 s after the break, well past its
  // close_after of 1 s, and a dump once it is gone. All come later than the steps kept, so the
  // list stays in time order.
  steps.push_back({{"at", 31.0}, {"dump", "state"}});
  steps.push_back({{"at", 33.0}, {"tap", "AdClose"}});
  steps.push_back({{"at", 33.5}, {"dump", "state"}});
  scenario["steps"] = steps;
  scenario["until"] = 34.0;
  scenario["ads"] = {{"banner", {{"fill", true}}},
                     {"mrec", {{"fill", true}}},
                     {"interstitial", {{"fill", true}, {"close_after", 1.0}}}};
  testing::TempDir dir;
  auto run = testing::RunSim(dir, scenario);
  ASSERT_EQ(run.exitCode, 0) << run.traceText;

  // The controller's own records carry no format, which tells them from the network's. If no call
  // falls in the window the result is null, and reading "shown" from that gives null, so the
  // expectation fails instead of throwing.
  auto controllerCall = [&](const std::string& op, double from, double to) {
    for (auto& r : run.OfType("ad"))
      if (r["op"] == op && !r.contains("format") && r["t"] >= from && r["t"] <= to) return r;
    return nlohmann::json();
  };
  // When the network first put the format on screen: a banner or rectangle shows at once, a
  // full-screen ad says when it is displayed.
  auto onScreen = [&](const std::string& op, const std::string& format) {
    for (auto& r : run.OfType("ad"))
      if (r["op"] == op && r.value("format", "") == format) return r["t"].get<double>();
    // No time in a trace is negative, so a format that never appeared fails the comparisons below.
    return -1.0;
  };
  // On the menu: the banner and the centred rectangle reach the network.
  EXPECT_EQ(controllerCall("show_banner", 3.5, 4.2)["shown"], true);
  EXPECT_EQ(controllerCall("show_mrec", 3.5, 4.2)["shown"], true);
  EXPECT_GT(onScreen("show", "banner"), 0);
  EXPECT_GT(onScreen("show", "mrec"), 0);
  // Next at 12.5 s is inside the gap; the replay at 30.5 s is past it.
  EXPECT_TRUE(controllerCall("show_inter", 12.4, 12.6).is_null());
  EXPECT_EQ(controllerCall("show_inter", 30.4, 30.6)["shown"], true);
  EXPECT_GE(onScreen("displayed", "interstitial"), 30.5);
  auto states = run.OfType("state");
  ASSERT_GE(states.size(), 2u);
  // Counted from the end, because the flow may hold dumps of its own before the two added here.
  EXPECT_EQ(states[states.size() - 2]["timeScale"], 0.0) << "the game waits behind the ad";
  EXPECT_EQ(states.back()["timeScale"], 1.0);

  // The break in the vocabulary's words and order: the eligibility, then the display.
  std::vector<std::string> names;
  // Walks all records instead of asking for each type, since two separate lists would lose the
  // order between analytics and attribution.
  for (auto& r : run.records)
    if ((r["type"] == "analytics" || r["type"] == "attribution") && r["t"] >= 30.4)
      names.push_back(r["name"]);
  auto at = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  // A name that wasn't sent gets the index names.size(), so being below the size means it is
  // there.
  ASSERT_LT(at("af_inters_ad_eligible"), static_cast<long>(names.size()));
  EXPECT_LT(at("af_inters_ad_eligible"), at("0.1_inter_show_all_game"));
  // Needed beside the order check, which a missing display event would pass: its index, the size,
  // is greater than any real one.
  EXPECT_LT(at("0.1_inter_show_all_game"), static_cast<long>(names.size()));
  EXPECT_LT(at("af_inters_displayed"), static_cast<long>(names.size()));
  // Revenue in the service's six parameters, in their order.
  EXPECT_NE(run.traceText.find(R"("name":"ad_impression","params":{"ad_platform":"AppLovin",)"
                               R"("ad_source":"Wrapple Sample Network","ad_unit_name":)"),
            std::string::npos);
}

}  // namespace
}  // namespace wrapple
