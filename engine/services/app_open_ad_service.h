#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wrapple {

class Engine;

// What went wrong with a load or a show, as the service reports it.
struct AdError {
  int code = 0;
  std::string message;
};

enum class ScreenOrientation { Portrait, Landscape };

// An ad request. The game builds it without options: no keywords, no extras.
struct AdRequest {};

// How the service treats the requests of this device: the devices listed get test ads.
struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
};

// What the service says when it has started; the game does not look at it.
struct InitializationStatus {
  bool ready = true;
};

// One loaded app-open ad, shown at most once. The game sets the three handlers before it
// shows the ad; they run on the main thread, at the start of a frame. A backend fills in
// DoShow and raises the notifications through the Notify operations, each of which writes its
// `ad` trace record first ("show", "displayed", "hidden", "display_failed", format "app_open").
//
// The ad may outlive the service that loaded it (the game keeps it until the next load): its
// operations are only called while that service's engine runs.
class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;
  AppOpenAd(const AppOpenAd&) = delete;
  AppOpenAd& operator=(const AppOpenAd&) = delete;

  const std::string& adUnit() const { return adUnit_; }
  void Show();

  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(const AdError&)> failedToShow;

 protected:
  AppOpenAd(Engine& engine, std::string adUnit) : engine_(engine), adUnit_(std::move(adUnit)) {}
  virtual void DoShow() = 0;

  void NotifyOpened();
  void NotifyClosed();
  void NotifyFailedToShow(const AdError& error);

 private:
  Engine& engine_;
  std::string adUnit_;
};

// The app-open ad service, separate from the ad-mediation service: it starts, loads app-open
// ads by ad unit and hands each one over to the game. The public part writes an `ad` trace
// record for every load ("load") and its outcome ("loaded", "load_failed"), so that every
// backend is traced alike. Completions come on the main thread, never from inside the call
// that asked for them.
class AppOpenAdService {
 public:
  using LoadCompletion =
      std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;

  explicit AppOpenAdService(Engine& engine) : engine_(engine) {}
  virtual ~AppOpenAdService() = default;
  AppOpenAdService(const AppOpenAdService&) = delete;
  AppOpenAdService& operator=(const AppOpenAdService&) = delete;

  void Initialize(std::function<void(const InitializationStatus&)> done) {
    DoInitialize(std::move(done));
  }
  void SetRequestConfiguration(const RequestConfiguration& configuration) {
    DoSetRequestConfiguration(configuration);
  }
  // `done` gets either the ad or the error.
  void Load(const std::string& adUnit, ScreenOrientation orientation, const AdRequest& request,
            LoadCompletion done);

 protected:
  Engine& engine() const { return engine_; }

  virtual void DoInitialize(std::function<void(const InitializationStatus&)> done) = 0;
  virtual void DoSetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  virtual void DoLoad(const std::string& adUnit, ScreenOrientation orientation,
                      const AdRequest& request, LoadCompletion done) = 0;

 private:
  Engine& engine_;
};

// The app-open ad's trace records name this format.
inline constexpr const char* kAppOpenTraceFormat = "app_open";

}  // namespace wrapple
