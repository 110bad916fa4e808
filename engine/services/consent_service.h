#pragma once

#include <functional>
#include <optional>
#include <string>

namespace wrapple {

// What went wrong with a consent step, as the service reports it.
struct FormError {
  int code = 0;
  std::string message;
};

// What the game tells the consent service about the player. No debug settings are attached.
struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

// The user-consent service: it learns whether this player must be asked before ads may be
// requested, shows its form when that is so, and remembers the answer. Completions come on the
// main thread, never from inside the call that asked for them; an empty error means success.
class ConsentService {
 public:
  using Completion = std::function<void(const std::optional<FormError>& error)>;

  virtual ~ConsentService() = default;

  // Brings the consent information up to date for this launch.
  virtual void Update(const ConsentRequestParameters& parameters, Completion done) = 0;
  // Loads the consent form and shows it when the player must answer it; `done` follows the
  // answer, or comes at once when no form is needed.
  virtual void LoadAndShowConsentFormIfRequired(Completion done) = 0;
  // The form again, whatever was answered before, so that the player can change the answer.
  virtual void ShowPrivacyOptionsForm(Completion done) = 0;
  // Whether ads may be requested, as far as the player's answer goes.
  virtual bool CanRequestAds() const = 0;
};

}  // namespace wrapple
