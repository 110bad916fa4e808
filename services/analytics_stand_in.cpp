/*
 * Records events and serves remote configuration that takes effect one launch late. The
 * constructor reads the document kept in the store into the activated values; Fetch obtains a new
 * one from the options or over HTTP, and ReadDocument must accept it before it is held as raw
 * text. FetchAndActivate then writes that text to the store, where the next launch's constructor
 * picks it up. GetValue therefore does not change through a fetch in the running launch.
 */
#include "services/analytics_stand_in.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/services/outside_services.h"

namespace wrapple {

namespace {

// Our documents are one object of texts: anything nested deeper is not one, and is refused
// before the parser builds it.
bool NestedDeeperThan(const std::string& text, int limit) {
  // Brackets inside strings do not count: {"a":"[["} stays at depth 1, while {"a":{}} reaches 2
  // and is refused at limit 1. Whether brackets match in kind is left to the parser.
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // Just the one character after a backslash is skipped, so an escaped quote does not end the
      // string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') inString = true;
    if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// The ordered type keeps the parameters in the order given. A repeated name keeps its first place
// and takes the last value.
nlohmann::ordered_json ParametersJson(const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const AnalyticsParameter& p : parameters) {
    if (const auto* text = std::get_if<std::string>(&p.value))
      params[p.name] = *text;
    else
      params[p.name] = std::get<double>(p.value);
  }
  return params;
}

}  // namespace

AnalyticsStandIn::AnalyticsStandIn(Engine& engine, AnalyticsStandInOptions options,
                                   std::shared_ptr<EventsLog> log)
    : engine_(engine), options_(std::move(options)), log_(std::move(log)) {
  // What an earlier launch fetched is what this launch has activated.
  std::string stored = engine_.store().GetString(kStoreKey);
  if (stored.empty()) return;
  // A refused document leaves the activated values empty, so lookups fall through to the defaults;
  // the stored text itself is not erased here.
  std::string error;
  if (auto values = ReadDocument(stored, error))
    activated_ = std::move(*values);
  else
    Debug::LogError("=====Stored remote configuration not used: " + error + "=====");
}

// Checks run from cheap to costly: size, nesting, then the parse. It is all or nothing: {"a":"1"}
// yields a -> 1, but {"a":"1","b":2} is refused whole because b is a number. `error` is written
// only on refusal.
std::optional<std::map<std::string, std::string>> AnalyticsStandIn::ReadDocument(
    const std::string& text, std::string& error) {
  if (text.size() > kMaxDocumentBytes) {
    error = "larger than " + std::to_string(kMaxDocumentBytes) + " bytes";
    return std::nullopt;
  }
  if (NestedDeeperThan(text, 1)) {
    error = "nested deeper than one object";
    return std::nullopt;
  }
  // With exceptions switched off, malformed text comes back as a discarded value instead of a
  // throw.
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) {
    error = "not JSON";
    return std::nullopt;
  }
  // A flat array such as ["x"] passes the nesting check and is caught here.
  if (!parsed.is_object()) {
    error = "not an object";
    return std::nullopt;
  }
  std::map<std::string, std::string> values;
  for (auto& [key, value] : parsed.items()) {
    if (!value.is_string()) {
      error = "the value of '" + key + "' is not a text";
      return std::nullopt;
    }
    values[key] = value.get<std::string>();
  }
  return values;
}

// Answers before returning, not on a later frame; SetDefaults does the same.
void AnalyticsStandIn::CheckDependencies(std::function<void(DependencyStatus)> done) {
  if (done) done(options_.status);
}

void AnalyticsStandIn::LogEvent(const std::string& name,
                                const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::ordered_json params = ParametersJson(parameters);
  // The trace is written even when no events log was given.
  engine_.Trace("analytics", {{"name", name}, {"params", params}});
  if (log_)
    log_->Append(
        {{"t", engine_.Now()}, {"service", "analytics"}, {"name", name}, {"params", params}});
}

void AnalyticsStandIn::SetDefaults(std::vector<std::pair<std::string, std::string>> defaults,
                                   std::function<void()> done) {
  // Replaces the earlier defaults as a whole; nothing is merged.
  defaults_ = std::move(defaults);
  if (done) done();
}

std::string AnalyticsStandIn::GetValue(const std::string& key) const {
  // The first source that has the key wins: pinned, then activated, then defaults. With a key
  // pinned to "1", activated as "2" and defaulting to "3", the result is "1". Among repeated
  // defaults the first one counts.
  if (auto it = options_.pinned.find(key); it != options_.pinned.end()) return it->second;
  if (auto it = activated_.find(key); it != activated_.end()) return it->second;
  for (auto& [k, v] : defaults_)
    if (k == key) return v;
  return "";
}

void AnalyticsStandIn::Fetch(double /*cacheExpirationSeconds*/,
                             std::function<void(TaskResult)> done) {
  // Marked pending before any request starts, so the outcome written later by Fetched or
  // FetchFailed is never overwritten by it. The callbacks below hold `this`, so this object must
  // outlive them.
  lastFetch_ = {FetchStatus::Pending, ""};
  OutsideServices& services = engine_.GetSystem<OutsideServices>();
  // A stated failure beats stated server values, and those beat the address.
  if (options_.fetchFails) {
    services.Post([this, done] { FetchFailed("the server did not answer", done); });
  } else if (options_.serverValues) {
    std::string body = *options_.serverValues;
    services.Post([this, body, done] { Fetched(body, done); });
  } else if (options_.remoteUrl.empty()) {
    services.Post([this, done] { FetchFailed("no remote configuration address", done); });
  } else {
    std::string url = options_.remoteUrl;
    engine_.http().Get(
        url,
        [this, url, done](const HttpResponse& response) {
          engine_.Trace("http",
                        {{"url", url}, {"status", response.status}, {"error", response.error}});
          // A failure without a text of its own is named by its code, for example "status 404".
          if (response.networkError || response.httpError)
            FetchFailed(response.error.empty() ? "status " + std::to_string(response.status)
                                               : response.error,
                        done);
          else
            Fetched(response.body, done);
        },
        engine_.time().unscaledTime);
  }
}

void AnalyticsStandIn::Fetched(const std::string& body, std::function<void(TaskResult)> done) {
  std::string error;
  // The parsed values are dropped, as only the verdict matters here: the store keeps text, and the
  // next launch parses it again. A refused document counts as a failed fetch.
  if (!ReadDocument(body, error)) {
    Debug::LogError("=====Remote configuration not used: " + error + "=====");
    FetchFailed(error, done);
    return;
  }
  fetched_ = body;
  lastFetch_ = {FetchStatus::Success, ""};
  if (done) done(TaskResult::Completed);
}

void AnalyticsStandIn::FetchFailed(const std::string& reason,
                                   std::function<void(TaskResult)> done) {
  // A good document from an earlier fetch in this launch is kept. The state is set before `done`
  // runs, so the callback can already read it through LastFetchInfo.
  lastFetch_ = {FetchStatus::Failure, reason};
  if (done) done(TaskResult::Faulted);
}

// Without a successful fetch the store keeps what it had, so the last good document stays in use
// on later launches.
void AnalyticsStandIn::FetchAndActivate() {
  // Activated for the next launch: the game has applied this launch's values by the time a
  // real service would finish activating.
  if (fetched_) engine_.store().SetString(kStoreKey, *fetched_);
}

void AttributionStandIn::LogEvent(const std::string& name,
                                  const std::map<std::string, std::string>& payload) {
  // The payload is a sorted map, so its fields come out in key order, not in the order the caller
  // added them.
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  for (auto& [key, value] : payload) fields[key] = value;
  engine_.Trace("attribution", {{"name", name}, {"payload", fields}});
  if (log_)
    log_->Append(
        {{"t", engine_.Now()}, {"service", "attribution"}, {"name", name}, {"payload", fields}});
}

}  // namespace wrapple
