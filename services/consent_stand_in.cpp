/*
 * Decides whether the player must be asked, shows the form and keeps the answer. `accepted_` has
 * three states, with nullopt meaning not asked yet, and both the form and CanRequestAds depend on
 * that difference. Every path ends in Finish, which hands the completion to `deliver_`.
 */
#include "services/consent_stand_in.h"

#include <utility>

#include "engine/check.h"
#include "engine/engine.h"

namespace wrapple {

ConsentStandIn::ConsentStandIn(Engine& engine, ConsentStandInOptions options,
                               std::function<void(std::function<void()>)> deliver)
    : engine_(engine), options_(std::move(options)), deliver_(std::move(deliver)), form_(engine) {
  // Only the two texts the service writes count; anything else asks the player again.
  const KeyValueStore& store = engine_.store();
  if (!store.HasKey(kStoreKey)) return;
  std::string stored = store.GetString(kStoreKey);
  // At most 40 characters of the stored text are quoted in the message.
  WRAPPLE_BAD_DATA_IF(stored != kAccepted && stored != kDeclined, Warning,
                      "=====Stored consent answer '" + stored.substr(0, 40) +
                          "' is neither accepted nor declined; the player is asked again=====");
  accepted_ = stored == kAccepted;
}

void ConsentStandIn::Finish(Completion done, std::optional<FormError> error) {
  if (!done) return;
  deliver_([done = std::move(done), error = std::move(error)] { done(error); });
}

void ConsentStandIn::Update(const ConsentRequestParameters& parameters, Completion done) {
  // Kept even when the update then fails.
  parameters_ = parameters;
  if (options_.error) {
    Finish(std::move(done), FormError{1, *options_.error});
    return;
  }
  Finish(std::move(done), std::nullopt);
}

void ConsentStandIn::LoadAndShowConsentFormIfRequired(Completion done) {
  // Tests whether there is an answer, not what it is: a stored decline also skips the form.
  if (accepted_ || !options_.required) {
    Finish(std::move(done), std::nullopt);
    return;
  }
  ShowForm(std::move(done));
}

// Shows the form even if an answer exists; the new one replaces it.
void ConsentStandIn::ShowPrivacyOptionsForm(Completion done) {
  ShowForm(std::move(done));
}

void ConsentStandIn::ShowForm(Completion done) {
  if (options_.formError) {
    Finish(std::move(done), FormError{2, *options_.formError});
    return;
  }
  // Has to come before the time scale is read: with the form open the clock is at 0, and holding
  // that value would leave the game stopped after the answer.
  if (form_.isOpen()) {
    Finish(std::move(done), FormError{3, "The consent form is already on screen"});
    return;
  }
  heldTimeScale_ = engine_.time().timeScale;
  // Any prepared text other than "accepted" counts as a decline.
  if (options_.answer) {
    // One answer per launch: a form shown again from the settings waits for the player.
    bool accepted = *options_.answer == kAccepted;
    options_.answer.reset();
    Answered(accepted, std::move(done));
    return;
  }
  Time::SetTimeScale(0);
  form_.Open([this, done](bool accepted) { Answered(accepted, done); });
}

void ConsentStandIn::Answered(bool accepted, Completion done) {
  Time::SetTimeScale(heldTimeScale_);
  accepted_ = accepted;
  // State and store are updated before the completion is handed on, so it sees the new answer.
  engine_.store().SetString(kStoreKey, accepted ? kAccepted : kDeclined);
  Finish(std::move(done), std::nullopt);
}

bool ConsentStandIn::CanRequestAds() const {
  // An answer outranks the region: a decline blocks ads even where asking was not required.
  if (accepted_) return *accepted_;
  return !options_.required;
}

}  // namespace wrapple
