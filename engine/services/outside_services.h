#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/engine_system.h"
#include "engine/services/analytics_service.h"
#include "engine/services/app_open_ad_service.h"
#include "engine/services/consent_service.h"

namespace wrapple {

class Engine;

// The outside services of this run, as the backend provides them (stand-ins on the desktop and
// in the headless runner, a phone's adapters there). A run that provides none gets services
// that report themselves unavailable and send nothing.
class OutsideServices : public EngineSystem {
 public:
  explicit OutsideServices(Engine& engine);
  ~OutsideServices() override;

  AnalyticsService& analytics() { return *analytics_; }
  AttributionService& attribution() { return *attribution_; }
  AppOpenAdService& appOpenAds() { return *appOpenAds_; }
  ConsentService& consent() { return *consent_; }
  void SetAnalytics(std::unique_ptr<AnalyticsService> service);
  void SetAttribution(std::unique_ptr<AttributionService> service);
  void SetAppOpenAds(std::unique_ptr<AppOpenAdService> service);
  void SetConsent(std::unique_ptr<ConsentService> service);

  // Runs `work` on the main thread at the start of the next frame: how a service delivers a
  // completion that must not come from inside the call that asked for it.
  void Post(std::function<void()> work);
  void OnFrameStart(Engine& engine) override;

 private:
  Engine& engine_;
  std::unique_ptr<AnalyticsService> analytics_;
  std::unique_ptr<AttributionService> attribution_;
  std::unique_ptr<AppOpenAdService> appOpenAds_;
  std::unique_ptr<ConsentService> consent_;
  std::vector<std::function<void()>> posted_;
};

}  // namespace wrapple
