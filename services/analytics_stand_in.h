#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/analytics_service.h"
#include "services/events_log.h"

namespace wrapple {

class Engine;

// Where the stand-in's remote configuration comes from and what its start-up check says.
struct AnalyticsStandInOptions {
  DependencyStatus status = DependencyStatus::Available;
  // The server's values for this launch, as a JSON object of texts; nullopt: ask `remoteUrl`.
  std::optional<std::string> serverValues;
  bool fetchFails = false;  // the server does not answer this launch
  std::string remoteUrl;    // empty (and no values): the fetch fails, as offline
  // Values that win over every other for their keys, as a run's stated launch values do.
  std::map<std::string, std::string> pinned;
};

// The analytics service as a real one behaves towards the game: events are appended to the
// events file and traced; remote values come from a server (or the run's stated values), are
// kept in the store under "remoteconfig" when fetched and activated at the next launch.
class AnalyticsStandIn : public AnalyticsService, private RemoteConfig {
 public:
  static constexpr const char* kStoreKey = "remoteconfig";
  // A remote document larger than this is not a configuration.
  static constexpr std::size_t kMaxDocumentBytes = 64 * 1024;

  AnalyticsStandIn(Engine& engine, AnalyticsStandInOptions options, std::shared_ptr<EventsLog> log);

  void CheckDependencies(std::function<void(DependencyStatus)> done) override;
  void LogEvent(const std::string& name,
                const std::vector<AnalyticsParameter>& parameters) override;
  RemoteConfig& remoteConfig() override { return *this; }

  // A remote document read as key -> text; nullopt (with `error`) when it is not one.
  static std::optional<std::map<std::string, std::string>> ReadDocument(const std::string& text,
                                                                        std::string& error);

 private:
  void SetDefaults(std::vector<std::pair<std::string, std::string>> defaults,
                   std::function<void()> done) override;
  void Fetch(double cacheExpirationSeconds, std::function<void(TaskResult)> done) override;
  void FetchAndActivate() override;
  FetchInfo LastFetchInfo() const override { return lastFetch_; }
  std::string GetValue(const std::string& key) const override;

  void Fetched(const std::string& body, std::function<void(TaskResult)> done);
  void FetchFailed(const std::string& reason, std::function<void(TaskResult)> done);

  Engine& engine_;
  AnalyticsStandInOptions options_;
  std::shared_ptr<EventsLog> log_;
  std::vector<std::pair<std::string, std::string>> defaults_;
  std::map<std::string, std::string> activated_;  // from the store, fetched by an earlier launch
  std::optional<std::string> fetched_;            // the document fetched this launch
  FetchInfo lastFetch_;
};

// The attribution service: events appended to the events file and traced.
class AttributionStandIn : public AttributionService {
 public:
  AttributionStandIn(Engine& engine, std::shared_ptr<EventsLog> log)
      : engine_(engine), log_(std::move(log)) {}
  void LogEvent(const std::string& name,
                const std::map<std::string, std::string>& payload) override;

 private:
  Engine& engine_;
  std::shared_ptr<EventsLog> log_;
};

}  // namespace wrapple
