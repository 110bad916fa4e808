/*
 * Holds the analytics, attribution, app-open ad and consent services, and fills each place with a
 * fallback that does nothing or reports failure, so callers need no null checks. Setters swap in a
 * real service, or restore the fallback when given null. The ad and consent fallbacks answer
 * through a shared queue that is emptied at the start of a frame, which keeps their completions
 * out of the call that asked. The analytics fallbacks call back at once.
 */
#include "engine/services/outside_services.h"

#include <utility>

namespace wrapple {

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value outside the named enumerators, which a cast can produce.
  return "UnavailableOther";
}

namespace {

// Serves the registered defaults alone: fetching always faults, so no remote value can replace
// them.
class NoRemoteConfig : public RemoteConfig {
 public:
  void SetDefaults(std::vector<std::pair<std::string, std::string>> defaults,
                   std::function<void()> done) override {
    // Replaces the earlier list rather than adding to it.
    defaults_ = std::move(defaults);
    if (done) done();
  }
  void Fetch(double, std::function<void(TaskResult)> done) override {
    if (done) done(TaskResult::Faulted);
  }
  void FetchAndActivate() override {}
  FetchInfo LastFetchInfo() const override { return {FetchStatus::Failure, "no service"}; }
  std::string GetValue(const std::string& key) const override {
    // A linear search in registration order: if a key was registered twice, its first value is
    // returned.
    for (auto& [k, v] : defaults_)
      if (k == key) return v;
    return "";
  }

 private:
  std::vector<std::pair<std::string, std::string>> defaults_;
};

// Unavailable: the game then sends nothing and applies no remote value.
class NoAnalytics : public AnalyticsService {
 public:
  void CheckDependencies(std::function<void(DependencyStatus)> done) override {
    if (done) done(DependencyStatus::UnavailableOther);
  }
  void LogEvent(const std::string&, const std::vector<AnalyticsParameter>&) override {}
  RemoteConfig& remoteConfig() override { return remote_; }

 private:
  NoRemoteConfig remote_;
};

class NoAttribution : public AttributionService {
 public:
  void LogEvent(const std::string&, const std::map<std::string, std::string>&) override {}
};

// Starts, and then has no ad for any request.
class NoAppOpenAds : public AppOpenAdService {
 public:
  NoAppOpenAds(Engine& engine, OutsideServices& services)
      : AppOpenAdService(engine), services_(services) {}

 protected:
  void DoInitialize(std::function<void(const InitializationStatus&)> done) override {
    // The posted work captures only the completion, not this service, so it still runs properly if
    // the service is replaced before the next frame.
    services_.Post([done] {
      if (done) done({false});
    });
  }
  void DoSetRequestConfiguration(const RequestConfiguration&) override {}
  void DoLoad(const std::string&, ScreenOrientation, const AdRequest&,
              LoadCompletion done) override {
    services_.Post([done] {
      // A null ad together with an error takes the failure branch in AppOpenAdService::Load, which
      // traces "load_failed" with code -1.
      if (done) done(nullptr, AdError{-1, "no app-open ad service"});
    });
  }

 private:
  OutsideServices& services_;
};

// Cannot learn anything about consent, so ads may not be requested.
class NoConsent : public ConsentService {
 public:
  explicit NoConsent(OutsideServices& services) : services_(services) {}
  void Update(const ConsentRequestParameters&, Completion done) override { Fail(std::move(done)); }
  void LoadAndShowConsentFormIfRequired(Completion done) override { Fail(std::move(done)); }
  void ShowPrivacyOptionsForm(Completion done) override { Fail(std::move(done)); }
  bool CanRequestAds() const override { return false; }

 private:
  // The shared ending of all three consent steps: the error is delivered on a later OnFrameStart,
  // even for the form that would otherwise be shown.
  void Fail(Completion done) {
    services_.Post([done] {
      if (done) done(FormError{-1, "no consent service"});
    });
  }
  OutsideServices& services_;
};

}  // namespace

// The ad and consent fallbacks receive this object while it is still being built. That works
// because their constructors only store the reference; posting from them would touch the queue too
// early.
OutsideServices::OutsideServices(Engine& engine)
    : engine_(engine),
      analytics_(std::make_unique<NoAnalytics>()),
      attribution_(std::make_unique<NoAttribution>()),
      appOpenAds_(std::make_unique<NoAppOpenAds>(engine, *this)),
      consent_(std::make_unique<NoConsent>(*this)) {}

OutsideServices::~OutsideServices() = default;

void OutsideServices::SetAnalytics(std::unique_ptr<AnalyticsService> service) {
  // Assigning destroys the previous service, so references obtained from it, such as its remote
  // configuration, must not be kept across this call.
  analytics_ = service ? std::move(service) : std::make_unique<NoAnalytics>();
}

void OutsideServices::SetAttribution(std::unique_ptr<AttributionService> service) {
  attribution_ = service ? std::move(service) : std::make_unique<NoAttribution>();
}

void OutsideServices::SetAppOpenAds(std::unique_ptr<AppOpenAdService> service) {
  appOpenAds_ = service ? std::move(service) : std::make_unique<NoAppOpenAds>(engine_, *this);
}

void OutsideServices::SetConsent(std::unique_ptr<ConsentService> service) {
  consent_ = service ? std::move(service) : std::make_unique<NoConsent>(*this);
}

void OutsideServices::Post(std::function<void()> work) {
  posted_.push_back(std::move(work));
}

void OutsideServices::OnFrameStart(Engine& /*engine*/) {
  // Taken first: delivered work may post more, which waits for the next frame.
  std::vector<std::function<void()>> now;
  // Swapping empties the queue before anything runs, so a push_back from delivered work cannot
  // invalidate this loop. Items run in the order they were posted.
  now.swap(posted_);
  for (auto& work : now) work();
}

}  // namespace wrapple
