#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/services/consent_service.h"
#include "services/consent_form.h"

namespace wrapple {

class Engine;

// What the consent service finds on this device this launch.
struct ConsentStandInOptions {
  // The device is where players must be asked before ads may be requested. Either way a
  // stored answer wins: the form shows once.
  bool required = true;
  std::optional<std::string> error;      // the update fails with this text
  std::optional<std::string> formError;  // the form cannot be loaded (when one is to show)
  // Given: the form is answered at once, as if that button were tapped ("accepted" or
  // "declined"); not given: the form waits for the player.
  std::optional<std::string> answer;
};

// The consent service as a real one behaves towards the game: the player's answer is kept in
// the store under "consent" ("accepted" or "declined", written with the game's next save) and
// the form, drawn by ConsentForm, shows only while there is no answer. While the form is on
// screen the game clock stands still, as the game does under a phone's own consent screen; the
// clock runs again as it was once the form is answered.
class ConsentStandIn : public ConsentService {
 public:
  static constexpr const char* kStoreKey = "consent";
  static constexpr const char* kAccepted = "accepted";
  static constexpr const char* kDeclined = "declined";

  // `deliver` runs a completion on the main thread at the start of a frame.
  ConsentStandIn(Engine& engine, ConsentStandInOptions options,
                 std::function<void(std::function<void()>)> deliver);

  void Update(const ConsentRequestParameters& parameters, Completion done) override;
  void LoadAndShowConsentFormIfRequired(Completion done) override;
  void ShowPrivacyOptionsForm(Completion done) override;
  bool CanRequestAds() const override;

  // The answer in force: stored by an earlier launch or given this one; nullopt before any.
  const std::optional<bool>& accepted() const { return accepted_; }
  const std::optional<ConsentRequestParameters>& lastParameters() const { return parameters_; }
  bool formOpen() const { return form_.isOpen(); }

 private:
  void ShowForm(Completion done);
  void Answered(bool accepted, Completion done);
  void Finish(Completion done, std::optional<FormError> error);

  Engine& engine_;
  ConsentStandInOptions options_;
  std::function<void(std::function<void()>)> deliver_;
  std::optional<bool> accepted_;
  std::optional<ConsentRequestParameters> parameters_;
  ConsentForm form_;
  double heldTimeScale_ = 1;
};

}  // namespace wrapple
