// The consent stand-in on its own: the stored answer, the form, the held clock, the errors.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "services/consent_stand_in.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

class ConsentStandInTest : public ::testing::Test {
 protected:
  // A fresh engine whose store holds `stored` under "consent" (nothing when null).
  ConsentStandIn& Make(ConsentStandInOptions options, const char* stored = nullptr) {
    consent.reset();
    engine.reset();
    EngineOptions engineOptions;
    engineOptions.trace = &trace;
    engine = std::make_unique<Engine>(engineOptions);
    if (stored) engine->store().SetString("consent", stored);
    trace.records.clear();
    consent = std::make_unique<ConsentStandIn>(
        *engine, std::move(options),
        [this](std::function<void()> work) { deliveries.push_back(std::move(work)); });
    return *consent;
  }
  // The completion for the next step, with what it said.
  ConsentService::Completion Hear() {
    return [this](const std::optional<FormError>& error) {
      heard.push_back(error ? error->message : "ok");
    };
  }
  // Work is moved out and popped before it runs, so work that queues more leaves the queue intact
  // and the addition is run in the same call.
  void Deliver() {
    while (!deliveries.empty()) {
      auto work = std::move(deliveries.front());
      deliveries.pop_front();
      work();
    }
  }
  // Invokes the click handler directly, without a pointer event. False means that no button of
  // that name was found.
  bool Tap(const char* name) {
    engine->Frame(1.0 / 60);  // the form's objects take part from the next frame
    Button* button = FindButton(*engine, name);
    if (!button) return false;
    button->onClick.Invoke();
    return true;
  }

  // Declaration order matters: `trace` outlives the engine that writes to it, and `consent` is
  // destroyed before `engine`.
  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<ConsentStandIn> consent;
  std::deque<std::function<void()>> deliveries;
  std::vector<std::string> heard;
};

// The match is exact: "Accepted" with a capital counts as no answer. An empty text brings the
// warning, but nothing stored does not.
TEST_F(ConsentStandInTest, OnlyTheTwoKnownStoredAnswersCount) {
  const struct {
    const char* stored;
    bool formShows;
    bool canRequestAds;
    bool warned;
  } cases[] = {
      {"accepted", false, true, false}, {"declined", false, false, false},
      {nullptr, true, false, false},    {"Accepted", true, false, true},
      {"", true, false, true},          {"{\"answer\":\"accepted\"}", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(nothing stored)");
    ConsentStandIn& service = Make({}, c.stored);
    EXPECT_EQ(trace.HasLogContaining("neither accepted nor declined; the player is asked again"),
              c.warned);
    EXPECT_EQ(service.CanRequestAds(), c.canRequestAds);
    service.LoadAndShowConsentFormIfRequired(Hear());
    EXPECT_EQ(service.formOpen(), c.formShows);
    EXPECT_EQ(deliveries.empty(), c.formShows) << "no form: the step ends at once";
    // Make() does not empty this queue, so a completion left by one row would spoil the next row's
    // check.
    deliveries.clear();
  }
}

TEST_F(ConsentStandInTest, TheFormHoldsTheClockAndItsAnswerIsWrittenWithTheNextSave) {
  for (const char* button : {"BtnConsentAccept", "BtnConsentDecline"}) {
    SCOPED_TRACE(button);
    heard.clear();
    ConsentStandIn& service = Make({});
    service.Update({}, Hear());
    service.LoadAndShowConsentFormIfRequired(Hear());
    // The one delivery is Update's. The form's completion is held back until a button is tapped.
    EXPECT_TRUE(deliveries.size() == 1 && service.formOpen());
    EXPECT_EQ(engine->time().timeScale, 0) << "the game waits under the form";
    ASSERT_TRUE(Tap(button));
    EXPECT_FALSE(service.formOpen());
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_TRUE(heard.empty()) << "answered only when delivered";
    Deliver();
    EXPECT_EQ(heard, (std::vector<std::string>{"ok", "ok"}));
    const bool accepted = std::string(button) == "BtnConsentAccept";
    EXPECT_EQ(service.CanRequestAds(), accepted);
    // Make() cleared the trace, so a "store" record at this point would mean that the answer had
    // been written before Save().
    EXPECT_TRUE(trace.OfType("store").empty()) << "kept for the game's next save";
    ASSERT_TRUE(engine->store().Save());
    ASSERT_EQ(trace.OfType("store").size(), 1u);
    EXPECT_EQ(trace.OfType("store")[0]["value"], accepted ? "accepted" : "declined");
  }
}

TEST_F(ConsentStandInTest, AGivenAnswerIsTappedAtOnceAndOnlyOnce) {
  ConsentStandInOptions options;
  options.answer = "declined";
  ConsentStandIn& service = Make(options);
  service.LoadAndShowConsentFormIfRequired(Hear());
  EXPECT_FALSE(service.formOpen());
  EXPECT_EQ(engine->time().timeScale, 1);
  Deliver();
  EXPECT_EQ(heard, std::vector<std::string>{"ok"});
  EXPECT_FALSE(service.CanRequestAds());
  // The settings' form waits for the player; the player changes the answer.
  service.ShowPrivacyOptionsForm(Hear());
  // The configured answer was used up by the first form, so this one stays open.
  EXPECT_TRUE(service.formOpen());
  ASSERT_TRUE(Tap("BtnConsentAccept"));
  Deliver();
  EXPECT_TRUE(service.CanRequestAds());
  EXPECT_EQ(engine->store().GetString("consent"), "accepted");
}

TEST_F(ConsentStandInTest, ErrorsComeBackAsTheirTexts) {
  ConsentStandInOptions failing;
  failing.error = "update failed";
  failing.formError = "form failed";
  ConsentStandIn& service = Make(failing);
  service.Update({}, Hear());
  service.LoadAndShowConsentFormIfRequired(Hear());
  service.ShowPrivacyOptionsForm(Hear());
  Deliver();
  // `error` goes to Update alone, and `formError` to both ways of opening a form.
  EXPECT_EQ(heard, (std::vector<std::string>{"update failed", "form failed", "form failed"}));
  EXPECT_FALSE(service.formOpen());
  EXPECT_EQ(engine->time().timeScale, 1);

  // A form error only where a form was to show: an answered player needs none.
  heard.clear();
  ConsentStandIn& answered = Make(failing, "accepted");
  answered.LoadAndShowConsentFormIfRequired(Hear());
  Deliver();
  EXPECT_EQ(heard, std::vector<std::string>{"ok"});

  // A device where nobody is asked may have ads without an answer.
  ConsentStandInOptions free;
  free.required = false;
  EXPECT_TRUE(Make(free).CanRequestAds());
}

}  // namespace
}  // namespace wrapple
