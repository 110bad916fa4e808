#include "services/stand_ins.h"

#include <memory>

#include "engine/ad_service.h"
#include "engine/engine.h"
#include "engine/services/outside_services.h"
#include "services/analytics_stand_in.h"
#include "services/consent_stand_in.h"
#include "services/events_log.h"
#include "services/simulated_ad_network.h"

namespace wrapple {

namespace {

AnalyticsStandInOptions AnalyticsOptions(Engine& engine, const nlohmann::json& services) {
  AnalyticsStandInOptions options;
  Config::Read(engine.config().Get("EventController"), "EventController", "remoteConfigUrl",
               options.remoteUrl);
  const nlohmann::json none = nlohmann::json::object();
  const nlohmann::json& analytics = services.is_object() ? services.value("analytics", none) : none;
  if (analytics.is_object() && analytics.value("status", "available") == "missing")
    options.status = DependencyStatus::UnavailableMissing;
  const nlohmann::json& remote = services.is_object() ? services.value("remote", none) : none;
  if (remote.is_object()) {
    auto values = remote.find("values");
    if (values != remote.end() && !values->is_null()) options.serverValues = values->dump();
    options.fetchFails = remote.value("fail", false);
  }
  return options;
}

// Without a "consent" member the device needs no form, as one where players are not asked (or
// one that answered long ago) would: ads may be requested.
ConsentStandInOptions ConsentOptions(const nlohmann::json& services) {
  ConsentStandInOptions options;
  const nlohmann::json* consent = nullptr;
  if (services.is_object())
    if (auto it = services.find("consent"); it != services.end()) consent = &*it;
  if (!consent || !consent->is_object()) {
    options.required = false;
    return options;
  }
  options.required = consent->value("required", true);
  auto text = [&](const char* member) -> std::optional<std::string> {
    auto it = consent->find(member);
    if (it == consent->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  options.error = text("error");
  options.formError = text("form_error");
  options.answer = text("answer");
  return options;
}

}  // namespace

void InstallStandIns(Engine& engine, const std::string& storePath, const nlohmann::json& services,
                     std::map<std::string, std::string> pinned) {
  auto log = std::make_shared<EventsLog>(EventsLog::BesideStore(storePath));
  OutsideServices& outside = engine.GetSystem<OutsideServices>();
  AnalyticsStandInOptions options = AnalyticsOptions(engine, services);
  options.pinned = std::move(pinned);
  outside.SetAnalytics(std::make_unique<AnalyticsStandIn>(engine, std::move(options), log));
  outside.SetAttribution(std::make_unique<AttributionStandIn>(engine, log));

  // The app-open ads come from the simulated network, and the consent answers ride on its
  // timeline: a device that needs no form goes from the consent check to the first app-open
  // load in one frame, without a frame of stopped game clock between the two.
  std::function<void(std::function<void()>)> deliver = [&outside](std::function<void()> work) {
    outside.Post(std::move(work));
  };
  if (auto* network =
          dynamic_cast<SimulatedAdNetwork*>(engine.GetSystem<AdMediation>().service())) {
    outside.SetAppOpenAds(network->AppOpenService());
    deliver = [network](std::function<void()> work) { network->Schedule(0, std::move(work)); };
  }
  outside.SetConsent(
      std::make_unique<ConsentStandIn>(engine, ConsentOptions(services), std::move(deliver)));
}

}  // namespace wrapple
