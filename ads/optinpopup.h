#pragma once

#include <functional>
#include <optional>

#include "engine/object.h"
#include "engine/services/app_open_ad_service.h"
#include "engine/services/consent_service.h"

namespace wrapple {

// The consent step of a launch: asks the consent service what this player has answered, lets
// it show its form when it must, and, when ads may be requested, starts the app-open ad service
// and its first load. The game clock stands still from the end of the form until that service
// has started. Only the app-open ads wait for this; the ad controller starts on its own.
class Optinpopup : public Component {
 public:
  void Start() override;
  void OnConsentInfoUpdated(const std::optional<FormError>& consentError);
  // The end of the form step.
  void OnConsentFormDismissed(const std::optional<FormError>& formError);

  // The settings' "Ad choices": the consent form again, so that the player can change the
  // answer. The new answer is kept and counts from the next launch's consent step.
  static void ShowAdChoices();

 private:
  void AfterForm();

  // Made once, used for the one initialization of the app-open ad service.
  std::function<void(const InitializationStatus&)> handleInitCompleteAction_;
};

}  // namespace wrapple
