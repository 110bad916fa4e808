#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace wrapple {

// One named parameter of an analytics event: text, or a number.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double> value;
};

// What the analytics service's start-up check found.
enum class DependencyStatus { Available, UnavailableMissing, UnavailableOther };
const char* DependencyStatusName(DependencyStatus status);

// The analytics service's remote configuration: in-app defaults, values fetched from the
// service's server, and those activated for use. Completions arrive on the main thread.
class RemoteConfig {
 public:
  enum class FetchStatus { Success, Failure, Pending };
  struct FetchInfo {
    FetchStatus status = FetchStatus::Pending;
    std::string failureReason;
  };
  // How an asynchronous operation ended.
  enum class TaskResult { Completed, Faulted, Cancelled };

  virtual ~RemoteConfig() = default;
  // Registers the in-app defaults, key to value in order.
  virtual void SetDefaults(std::vector<std::pair<std::string, std::string>> defaults,
                           std::function<void()> done) = 0;
  // Fetches the server's values; a cache expiration of 0 always asks the server.
  virtual void Fetch(double cacheExpirationSeconds, std::function<void(TaskResult)> done) = 0;
  // Fetches and activates, without anyone waiting for it.
  virtual void FetchAndActivate() = 0;
  virtual FetchInfo LastFetchInfo() const = 0;
  // The activated value of `key`, else its default, else the empty text.
  virtual std::string GetValue(const std::string& key) const = 0;
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // Checks (and where it can, repairs) what the service needs; `done` gets the outcome.
  virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void LogEvent(const std::string& name,
                        const std::vector<AnalyticsParameter>& parameters) = 0;
  virtual RemoteConfig& remoteConfig() = 0;
};

// The install-attribution service: an event name with a dictionary of texts.
class AttributionService {
 public:
  virtual ~AttributionService() = default;
  virtual void LogEvent(const std::string& name,
                        const std::map<std::string, std::string>& payload) = 0;
};

}  // namespace wrapple
