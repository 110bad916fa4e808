// The consent step in its order: consent information, the form, the stopped clock, the start of
// the app-open ad service and its first load, against services that answer when told to.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/app_open_ad_manager.h"
#include "ads/optinpopup.h"
#include "engine/engine.h"
#include "engine/services/outside_services.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// What each service was asked, in order, with the game clock's time scale at that moment.
struct Heard {
  // Each entry is the request and the clock's scale joined by "@", so "form@1" means the form was
  // asked for while the game was running.
  std::vector<std::string> calls;
  std::deque<std::function<void()>> answers;  // delivered by the test, one at a time
  void Ask(const std::string& call) {
    // The cast to int drops fractions, so a scale of 0.5 would be recorded as 0; the expectations
    // here use whole scales.
    calls.push_back(call + "@" + std::to_string(static_cast<int>(Time::timeScale())));
  }
};

// Update and the two form methods record the question and queue their completion instead of
// calling it, so nothing moves on until the test delivers the answer. CanRequestAds returns at
// once and therefore adds no entry to the answers.
class ScriptedConsent : public ConsentService {
 public:
  ScriptedConsent(Heard& heard, std::optional<std::string> updateError,
                  std::optional<std::string> formError, bool canRequestAds)
      : heard_(heard),
        updateError_(std::move(updateError)),
        formError_(std::move(formError)),
        canRequestAds_(canRequestAds) {}
  void Update(const ConsentRequestParameters& parameters, Completion done) override {
    // The flag is part of the recorded text, so the expected calls also pin which value the popup
    // sends.
    heard_.Ask(std::string("update(under age ") + (parameters.tagForUnderAgeOfConsent ? "1" : "0") +
               ")");
    Answer(done, updateError_);
  }
  void LoadAndShowConsentFormIfRequired(Completion done) override {
    heard_.Ask("form");
    Answer(done, formError_);
  }
  void ShowPrivacyOptionsForm(Completion done) override {
    heard_.Ask("privacy form");
    // Both forms share one scripted error, so a text passed as formError to Run fails the consent
    // form and the privacy form alike.
    Answer(done, formError_);
  }
  bool CanRequestAds() const override {
    heard_.Ask("can request ads");
    return canRequestAds_;
  }

 private:
  void Answer(Completion done, const std::optional<std::string>& error) {
    std::optional<FormError> e;
    // An absent error reaches the completion as an empty optional, which stands for success. The
    // code is fixed at 1, since the tests look at the message.
    if (error) e = FormError{1, *error};
    // The completion and the error are captured by value because the answer runs after this call
    // has returned and its parameters are gone.
    heard_.answers.push_back([done, e] { done(e); });
  }
  Heard& heard_;
  std::optional<std::string> updateError_, formError_;
  bool canRequestAds_;
};

class ScriptedAppOpenAds : public AppOpenAdService {
 public:
  ScriptedAppOpenAds(Engine& engine, Heard& heard) : AppOpenAdService(engine), heard_(heard) {}

 protected:
  void DoInitialize(std::function<void(const InitializationStatus&)> done) override {
    heard_.Ask("initialize");
    heard_.answers.push_back([done] { done({true}); });
  }
  void DoSetRequestConfiguration(const RequestConfiguration&) override {}
  // The completion is dropped, so a load is recorded but never finishes. It queues no answer,
  // which lets the loop in Run come to an end.
  void DoLoad(const std::string& adUnit, ScreenOrientation, const AdRequest&,
              LoadCompletion) override {
    heard_.Ask("load " + adUnit);
  }

 private:
  Heard& heard_;
};

class OptinpopupTest : public ::testing::Test {
 protected:
  // Builds a new engine with the scripted services and plays the whole consent step to its end. It
  // does not clear heard, scales or trace, so a test that calls it more than once has to do that
  // itself.
  void Run(std::optional<std::string> updateError, std::optional<std::string> formError,
           bool canRequestAds) {
    AppOpenAdManager::ResetForLaunch();
    EngineOptions options;
    options.trace = &trace;
    engine = std::make_unique<Engine>(options);
    OutsideServices& services = engine->GetSystem<OutsideServices>();
    services.SetConsent(
        std::make_unique<ScriptedConsent>(heard, updateError, formError, canRequestAds));
    // Both services are in place before the component is added, so the popup cannot start against
    // others.
    services.SetAppOpenAds(std::make_unique<ScriptedAppOpenAds>(*engine, heard));
    engine->CreateGameObject("Optinpopup")->AddComponent<Optinpopup>();
    engine->Frame(1.0 / 60);
    // Each answer in turn, the clock looked at after each.
    while (!heard.answers.empty()) {
      // Taken off the queue before it runs, because an answer can queue the next one: the update's
      // answer leads to the form request.
      auto answer = std::move(heard.answers.front());
      heard.answers.pop_front();
      answer();
      scales.push_back(static_cast<int>(Time::timeScale()));
    }
  }

  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  Heard heard;
  std::vector<int> scales;
};

TEST_F(OptinpopupTest, EachOutcomeOfTheConsentStepInItsOrder) {
  const struct {
    const char* name;
    std::optional<std::string> updateError, formError;
    bool canRequestAds;
    std::vector<std::string> calls;
    // One entry per delivered answer, not per call. The first case makes five calls but has three
    // answers (update, form, initialize), giving 1, 0, 1: the form's answer stops the clock and
    // the initialization's answer starts it again.
    std::vector<int> scalesAfterEachAnswer;
    // Null means that the run must log nothing at all.
    const char* logged;
  } cases[] = {
      {"no form needed, ads allowed: the clock stands still only while the service starts",
       std::nullopt,
       std::nullopt,
       true,
       {"update(under age 0)@1", "form@1", "can request ads@0", "initialize@0",
        "load TIER_1_HERE@1"},
       {1, 0, 1},
       nullptr},
      {"the update fails: no form, no start, the clock never stopped",
       "Consent information could not be updated",
       std::nullopt,
       true,
       {"update(under age 0)@1"},
       {1},
       "Consent information could not be updated"},
      {"the form fails: no start, the clock never stopped",
       std::nullopt,
       "The consent form could not be loaded",
       true,
       {"update(under age 0)@1", "form@1"},
       {1, 1},
       "The consent form could not be loaded"},
      {"ads may not be requested: the clock runs again at once, nothing loads",
       std::nullopt,
       std::nullopt,
       false,
       {"update(under age 0)@1", "form@1", "can request ads@0"},
       {1, 1},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture lives through all the cases, so what the previous one recorded is cleared here.
    // Otherwise its calls would stand in front of the new ones.
    heard = {};
    scales.clear();
    trace.records.clear();
    Run(c.updateError, c.formError, c.canRequestAds);
    EXPECT_EQ(heard.calls, c.calls);
    EXPECT_EQ(scales, c.scalesAfterEachAnswer);
    if (c.logged) {
      EXPECT_EQ(trace.Logs(), std::vector<std::string>{c.logged});
    } else {
      EXPECT_TRUE(trace.Logs().empty());
    }
  }
}

TEST_F(OptinpopupTest, AdChoicesShowsTheFormAgainAndLogsWhatGoesWrong) {
  // The form error is there for the second request: it makes this first run log the same text,
  // which is why the trace is cleared before ShowAdChoices.
  Run(std::nullopt, "No form to show", false);
  heard.calls.clear();
  trace.records.clear();
  Optinpopup::ShowAdChoices();
  ASSERT_EQ(heard.calls, std::vector<std::string>{"privacy form@1"});
  // Run has emptied the queue, so the front entry is the privacy form's answer. The assertion
  // above stops the test first if that form was not asked for.
  heard.answers.front()();
  EXPECT_EQ(trace.Logs(), std::vector<std::string>{"No form to show"});
}

}  // namespace
}  // namespace wrapple
