/*
 * Takes a launch through consent as a chain of callbacks: Start asks for the consent state, its
 * reply asks for the form, and the form's end leads to AfterForm. An error in either reply is
 * logged and ends the chain there, with the clock untouched and the app-open ads not initialized.
 * ShowAdChoices stands outside this chain.
 */
#include "ads/optinpopup.h"

#include "ads/app_open_ad_manager.h"
#include "engine/engine.h"
#include "engine/services/outside_services.h"

namespace wrapple {

namespace {

OutsideServices* Services() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? &engine->GetSystem<OutsideServices>() : nullptr;
}

}  // namespace

void Optinpopup::Start() {
  ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  // The reply can come after this component is gone; get() is then null and the reply is dropped.
  Ref<Optinpopup> self = MakeRef(this);
  engine().GetSystem<OutsideServices>().consent().Update(
      request, [self](const std::optional<FormError>& consentError) {
        if (Optinpopup* me = self.get()) me->OnConsentInfoUpdated(consentError);
      });
}

void Optinpopup::OnConsentInfoUpdated(const std::optional<FormError>& consentError) {
  if (consentError) {
    Debug::LogError(consentError->message);
    return;
  }
  Ref<Optinpopup> self = MakeRef(this);
  engine().GetSystem<OutsideServices>().consent().LoadAndShowConsentFormIfRequired(
      [self](const std::optional<FormError>& formError) {
        if (Optinpopup* me = self.get()) me->OnConsentFormDismissed(formError);
      });
}

void Optinpopup::OnConsentFormDismissed(const std::optional<FormError>& formError) {
  if (formError) {
    Debug::LogError(formError->message);
    return;
  }
  AfterForm();
}

void Optinpopup::AfterForm() {
  Time::SetTimeScale(0);
  OutsideServices& services = engine().GetSystem<OutsideServices>();
  // On a refusal no initialization callback will follow, so the clock has to be restarted here.
  if (!services.consent().CanRequestAds()) {
    Time::SetTimeScale(1);
    return;
  }
  if (!handleInitCompleteAction_) {
    // It captures nothing, so it does not depend on this component staying alive.
    handleInitCompleteAction_ = [](const InitializationStatus& /*status*/) {
      Time::SetTimeScale(1);
      AppOpenAdManager::Instance().LoadAd();
    };
  }
  services.appOpenAds().Initialize(handleInitCompleteAction_);
}

void Optinpopup::ShowAdChoices() {
  OutsideServices* services = Services();
  // Without a current engine the call does nothing.
  if (!services) return;
  services->consent().ShowPrivacyOptionsForm([](const std::optional<FormError>& formError) {
    if (formError) Debug::LogError(formError->message);
  });
}

}  // namespace wrapple
