// The consent form and app-open ads from the player's side, through the real wrapple-sim: a
// fresh install, a second launch, returns from the background and the consent step's failures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sim_run.h"

namespace wrapple {
namespace {

// True when some log record's text equals `text` exactly. It looks at the whole run, so it proves
// a line was written but not when.
bool Logged(const testing::SimResult& run, const std::string& text) {
  for (auto& r : run.OfType("log"))
    if (r["text"] == text) return true;
  return false;
}

// The app-open records, as "op" at the times between `from` and `to`.
std::vector<std::string> AppOpenOps(const testing::SimResult& run, double from = 0,
                                    double to = 1e9) {
  // Both ends of the window count. Ad records with the app_open format give their bare op, while a
  // show_app_open record carries its outcome in `shown`, which is folded into the text. So one
  // successful show reads "show_app_open:shown", "show", "displayed".
  std::vector<std::string> ops;
  for (auto& r : run.OfType("ad")) {
    double t = r["t"].get<double>();
    if (t < from || t > to) continue;
    if (r.value("format", "") == "app_open") ops.push_back(r["op"].get<std::string>());
    if (r["op"] == "show_app_open")
      ops.push_back(std::string("show_app_open:") + (r["shown"].get<bool>() ? "shown" : "not"));
  }
  return ops;
}

// Time of the first entry into the scene. A scene never entered gives -1, which no expected time
// here comes near, so the check fails instead of crashing.
double SceneTime(const testing::SimResult& run, const std::string& name) {
  for (auto& r : run.OfType("scene"))
    if (r["name"] == name) return r["t"].get<double>();
  return -1;
}

// An ad takes 0.3 s to load, which the windows in the tests rely on: one asked for at 4.0 is
// loaded by about 4.3. With `close_after` 0 the tests tap AdClose themselves to end an ad.
nlohmann::json AppOpenScenario(nlohmann::json services, nlohmann::json steps, double until) {
  return {{"online", false},      {"config", {{"Datacontroller", {{"debug", true}}}}},
          {"services", services}, {"ads", {{"app_open", {{"latency", 0.3}, {"close_after", 0}}}}},
          {"steps", steps},       {"until", until}};
}

class AppOpenScenarioTest : public ::testing::Test {
 protected:
  // Every call names the same store file, so a second Run in one test starts with what the first
  // one saved. The path is quoted because it goes into a command line.
  testing::SimResult Run(const nlohmann::json& scenario, const std::string& extra = "") {
    return testing::RunSim(dir, scenario,
                           "--store '" + (dir.path() / "store.db").string() + "' " + extra);
  }
  // GoogleTest builds a new fixture for each test, so the store is shared within a test but not
  // between tests.
  testing::TempDir dir;
};

TEST_F(AppOpenScenarioTest, AFreshInstallAsksFirstThenTheFirstMenuStartShowsAnAppOpenAd) {
  const std::string shots = (dir.path() / "shots").string();
  // The answer at 2.0 plus the 3.5 s loading bar brings the menu and its ad at 5.5. The dump at
  // 5.8 therefore catches the ad on screen, and the tap at 6.0 leaves 0.5 s for the next load
  // before the quit.
  auto run = Run(AppOpenScenario({{"consent", nlohmann::json::object()}},
                                 {{{"at", 0.5}, {"dump", "state"}},
                                  {{"at", 0.5}, {"screenshot", "consent_form.png"}},
                                  {{"at", 2.0}, {"tap", "BtnConsentAccept"}},
                                  {{"at", 5.8}, {"screenshot", "app_open_card.png"}},
                                  {{"at", 5.8}, {"dump", "state"}},
                                  {{"at", 6.0}, {"tap", "AdClose"}},
                                  {{"at", 6.5}, {"quit", true}}},
                                 7.0),
                 "--screenshots '" + shots + "'");
  ASSERT_EQ(run.exitCode, 0) << run.traceText;

  auto states = run.OfType("state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["timeScale"], 0) << "the start waits under the form";
  EXPECT_EQ(states[0]["scene"], "Startup");
  // The first loading bar starts only once the form is answered.
  EXPECT_NEAR(SceneTime(run, "Taptoplay"), 2.0 + 3.5, 0.05);
  // The window ends just short of the tap at 2.0, so even a load request made under the form would
  // show up here.
  EXPECT_EQ(AppOpenOps(run, 0, 1.9), std::vector<std::string>{}) << "nothing before the answer";
  EXPECT_EQ(
      AppOpenOps(run, 1.9, 5.9),
      (std::vector<std::string>{"load", "loaded", "show_app_open:shown", "show", "displayed"}));
  EXPECT_EQ(states[1]["timeScale"], 1) << "an app-open ad leaves the clock alone";
  // Closed: the next one loads at once.
  EXPECT_EQ(AppOpenOps(run, 5.9, 7), (std::vector<std::string>{"hidden", "load", "loaded"}));
  bool counted = false;
  for (auto& r : run.OfType("analytics")) counted = counted || r["name"] == "0.1_sum_app_open";
  EXPECT_TRUE(counted);
  // The end record holds the store as the run left it. The second launch below depends on this
  // saved answer.
  auto written = run.OfType("end")[0]["store"];
  EXPECT_EQ(written["consent"], "accepted");
  for (const char* shot : {"consent_form.png", "app_open_card.png"}) {
    bool made = false;
    // A screenshot record alone is not enough: its `written` flag must be true as well.
    for (auto& r : run.OfType("screenshot")) made = made || (r["file"] == shot && r["written"]);
    EXPECT_TRUE(made) << shot;
  }

  // The next launch on the same store: no form, and the ad is there for the first menu start.
  auto second =
      Run(AppOpenScenario({{"consent", nlohmann::json::object()}},
                          {{{"at", 0.5}, {"dump", "state"}}, {{"at", 4.5}, {"quit", true}}}, 5.0));
  ASSERT_EQ(second.exitCode, 0) << second.traceText;
  // No step here answers a form, so a clock running at 0.5 and a menu at 3.5 mean that none was
  // waiting.
  EXPECT_EQ(second.OfType("state")[0]["timeScale"], 1);
  EXPECT_NEAR(SceneTime(second, "Taptoplay"), 3.5, 0.05);
  EXPECT_EQ(AppOpenOps(second, 3.4, 3.6),
            (std::vector<std::string>{"show_app_open:shown", "show", "displayed"}));
}

TEST_F(AppOpenScenarioTest, AReturnFromTheBackgroundShowsOneButAFocusChangeDoesNot) {
  // The steps at 6.8 and 6.9 leave and return while the ad shown at 6.5 is still up, since it is
  // closed only at 7.2. Moving them past that tap would test an ordinary return instead.
  auto run = Run(AppOpenScenario(nlohmann::json::object(),
                                 {{{"at", 4.0}, {"tap", "AdClose"}},
                                  {{"at", 5.0}, {"focus", false}},
                                  {{"at", 5.2}, {"focus", true}},
                                  {{"at", 6.0}, {"pause", true}},
                                  {{"at", 6.5}, {"pause", false}},
                                  {{"at", 6.8}, {"pause", true}},
                                  {{"at", 6.9}, {"pause", false}},
                                  {{"at", 7.2}, {"tap", "AdClose"}},
                                  // The next one has loaded by 7.6 and is past its four hours by 8.
                                  {{"at", 8.0}, {"clock", 4 * 3600}},
                                  {{"at", 8.5}, {"pause", true}},
                                  {{"at", 9.0}, {"pause", false}},
                                  {{"at", 9.5}, {"quit", true}}},
                                 10.0));
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  // No form on a device that needs none: the ad loaded at the start and waited for the menu.
  EXPECT_EQ(AppOpenOps(run, 3.4, 3.6),
            (std::vector<std::string>{"show_app_open:shown", "show", "displayed"}));
  EXPECT_EQ(AppOpenOps(run, 3.9, 4.5), (std::vector<std::string>{"hidden", "load", "loaded"}));
  // The ad loaded at about 4.3 was ready all this time, so the empty list comes from ignoring
  // focus and not from having nothing to show.
  EXPECT_EQ(AppOpenOps(run, 4.9, 5.9), std::vector<std::string>{}) << "focus is no return";
  EXPECT_EQ(AppOpenOps(run, 6.4, 6.6),
            (std::vector<std::string>{"show_app_open:shown", "show", "displayed"}));
  EXPECT_EQ(AppOpenOps(run, 6.85, 6.95), std::vector<std::string>{"show_app_open:not"})
      << "not again while it is on screen";
  EXPECT_TRUE(Logged(run, "ko show app open"));
  EXPECT_TRUE(Logged(run, "=== show change app open ads"));
  EXPECT_EQ(AppOpenOps(run, 7.1, 7.7), (std::vector<std::string>{"hidden", "load", "loaded"}));
  // The return at 9.0 finds the ad loaded at about 7.5 too old, because the clock step at 8.0 lies
  // between them. The attempt is still recorded, as not shown.
  EXPECT_EQ(AppOpenOps(run, 8.9, 9.1), std::vector<std::string>{"show_app_open:not"});
  EXPECT_TRUE(Logged(run, "!IsAdAvailable app open => return"));
}

TEST_F(AppOpenScenarioTest, WhenTheConsentStepEndsWithoutAdsNoAppOpenAdLoads) {
  const struct {
    const char* name;
    nlohmann::json consent;
    const char* logged;
  } cases[] = {
      {"update error",
       {{"error", "Consent information is unavailable"}},
       "Consent information is unavailable"},
      {"form error",
       {{"form_error", "The consent form could not be loaded"}},
       "The consent form could not be loaded"},
      {"declined", {{"answer", "declined"}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder and no shared store, so an answer saved by one case cannot
    // decide the next.
    testing::TempDir fresh;
    auto run = testing::RunSim(
        fresh,
        AppOpenScenario({{"consent", c.consent}},
                        {{{"at", 0.1}, {"dump", "state"}}, {{"at", 4.5}, {"quit", true}}}, 5.0));
    ASSERT_EQ(run.exitCode, 0) << run.traceText;
    EXPECT_EQ(run.OfType("state")[0]["timeScale"], 1) << "the clock runs";
    EXPECT_NEAR(SceneTime(run, "Taptoplay"), 3.5, 0.05) << "and never stood still";
    // The window is the whole run: the one entry is the menu's attempt to show an ad, and a load
    // at any moment would add another and fail the test.
    EXPECT_EQ(AppOpenOps(run), std::vector<std::string>{"show_app_open:not"});
    // Declining is an answer and not an error, so that case has no message to look for.
    if (c.logged) {
      EXPECT_TRUE(Logged(run, c.logged));
    }
    // The ad controller goes on by itself.
    bool mediation = false;
    // One banner record is enough to show that the other ads were still set up after the consent
    // step failed or was declined.
    for (auto& r : run.OfType("ad")) mediation = mediation || r.value("format", "") == "banner";
    EXPECT_TRUE(mediation);
  }
}

TEST_F(AppOpenScenarioTest, ConsentAndPauseMembersOfTheWrongShapeAreRefused) {
  // Each scenario has a single wrong member, so a refusal can only come from that one: a value of
  // the wrong type, an answer outside the known ones, or a member name that consent does not have.
  const nlohmann::json bad[] = {
      {{"services", {{"consent", true}}}},
      {{"services", {{"consent", {{"required", "yes"}}}}}},
      {{"services", {{"consent", {{"answer", "maybe"}}}}}},
      {{"services", {{"consent", {{"error", 3}}}}}},
      {{"services", {{"consent", {{"asked", true}}}}}},
      {{"steps", {{{"at", 1.0}, {"pause", "yes"}}}}},
  };
  for (const auto& scenario : bad) {
    SCOPED_TRACE(scenario.dump());
    // Exit code 2 means the scenario was refused. A plain non-zero check would also accept a run
    // that started and then stopped at a failing step, which ends with 3.
    EXPECT_EQ(Run(scenario).exitCode, 2);
  }
}

}  // namespace
}  // namespace wrapple
