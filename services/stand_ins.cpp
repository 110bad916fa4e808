#include "services/stand_ins.h"

#include <memory>

#include "engine/engine.h"
#include "engine/services/outside_services.h"
#include "services/analytics_stand_in.h"
#include "services/events_log.h"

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

}  // namespace

void InstallStandIns(Engine& engine, const std::string& storePath, const nlohmann::json& services,
                     std::map<std::string, std::string> pinned) {
  auto log = std::make_shared<EventsLog>(EventsLog::BesideStore(storePath));
  OutsideServices& outside = engine.GetSystem<OutsideServices>();
  AnalyticsStandInOptions options = AnalyticsOptions(engine, services);
  options.pinned = std::move(pinned);
  outside.SetAnalytics(std::make_unique<AnalyticsStandIn>(engine, std::move(options), log));
  outside.SetAttribution(std::make_unique<AttributionStandIn>(engine, log));
}

}  // namespace wrapple
