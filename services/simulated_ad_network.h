#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/ad_service.h"
#include "engine/random.h"
#include "engine/services/app_open_ad_service.h"
#include "services/ad_overlay.h"

namespace wrapple {

// Whether a load fills: certain (true or false, nothing drawn), or a chance 0..1 that each
// load draws from the network's own random stream.
struct SimulatedFill {
  double fill = 1;
  bool drawFill = false;
};

// How the simulated network treats one ad format.
struct SimulatedAdFormat {
  // Chance that a load fills, 0..1. Given as true or false it is certain and draws nothing;
  // given as a number each load draws from the network's own random stream.
  double fill = 1;
  bool drawFill = false;
  // App-open: the fill of the ad units of tiers 1, 2, 3... in order (`fill` for the others).
  std::vector<SimulatedFill> tiers;
  double latency = 0.5;  // seconds from a load request to loaded or load failed
  int loadError = 0;     // 0: loads succeed (when they fill); else every load fails with it
  int showError = 0;     // 0: shows succeed; else every show fails to display with it
  double revenue = 0;    // US dollars per impression
  std::string network = "Wrapple Sample Network";
  double videoSeconds = 5;         // rewarded: the countdown
  std::optional<double> rewardAt;  // rewarded: seconds after the show; default videoSeconds
  double closeAfter = 1;           // interstitial, app-open: seconds before the close button
};

struct SimulatedAdSettings {
  std::array<SimulatedAdFormat, 4> formats;  // by AdFormat
  SimulatedAdFormat& operator[](AdFormat f) { return formats[static_cast<std::size_t>(f)]; }
  const SimulatedAdFormat& operator[](AdFormat f) const {
    return formats[static_cast<std::size_t>(f)];
  }
  // The app-open ads of the app-open ad service, and the ad units of its tiers in order (the
  // game's configured ones), which `appOpen.tiers` refers to.
  SimulatedAdFormat appOpen;
  std::vector<std::string> appOpenUnits;

  // The configured values ("banner", "interstitial", "rewarded", "mrec", "app_open", each an
  // object of fill, latency, load_error, show_error, revenue, network, video_seconds,
  // reward_at, close_after; "app_open" also of tiers, a list of fills). A value of the wrong
  // kind is logged and the built-in one kept.
  static SimulatedAdSettings Read(const nlohmann::json& configured);
  // Only the formats `run` names fill, each with the run's members over the configured ones;
  // the others never fill.
  static SimulatedAdSettings ReadForRun(const nlohmann::json& configured,
                                        const nlohmann::json& run);
};

// The network the game talks to when no real one is connected: it fills, fails and pays as
// configured, with its own random stream so that the game's draws stay as they are, and shows
// its ads as sample cards above the game (AdOverlay). Time is real time: a full-screen ad runs
// while the game clock stands still.
//
// It serves the app-open ad service too (AppOpenService), and its timeline carries the
// answers of the other simulated services of the same kind (Schedule): everything that falls
// due in a frame is delivered at that frame's start, in order, including what a delivered
// answer asks for at once.
class SimulatedAdNetwork : public AdService {
 public:
  // The codes a real network reports for these cases.
  static constexpr int kNoFill = 204;
  static constexpr int kAlreadyShowing = -23;
  static constexpr int kNotReady = -24;

  SimulatedAdNetwork(Engine& engine, SimulatedAdSettings settings, std::uint64_t seed);
  ~SimulatedAdNetwork() override;

  const SimulatedAdSettings& settings() const { return settings_; }
  // A full-screen card is on screen.
  bool fullScreenOpen() const { return open_.has_value(); }
  // The player closes the full-screen card (its close button).
  void CloseFullScreen();

  // The app-open ad service on this network, for the outside services to hold. It may outlive
  // the network only to be destroyed.
  std::unique_ptr<AppOpenAdService> AppOpenService();
  // The test devices the app-open ad service was last configured with.
  const std::vector<std::string>& appOpenTestDevices() const { return appOpenTestDevices_; }
  // Runs `raise` at the start of the first frame `delaySeconds` of real time from now.
  void Schedule(double delaySeconds, std::function<void()> raise);

 protected:
  void DoSetSdkKey(const std::string& key) override { sdkKey_ = key; }
  void DoSetUserId(const std::string& userId) override { userId_ = userId; }
  void DoInitialize() override;
  void DoLoad(AdFormat format, const std::string& adUnit) override;
  bool DoIsReady(AdFormat format, const std::string& adUnit) const override;
  void DoShow(AdFormat format, const std::string& adUnit) override;
  void DoHide(AdFormat format, const std::string& adUnit) override;
  void DoCreateBanner(const std::string& adUnit, BannerPosition position) override;
  void DoSetBannerColor(const std::string& adUnit, Color color) override;
  void DoCreateMRec(const std::string& adUnit, MRecPosition position) override;
  void DoMoveMRec(const std::string& adUnit, MRecPosition position) override;
  bool DoHasView(AdFormat format, const std::string& adUnit) const override;
  void DoDeliver() override;

 private:
  struct Unit {
    bool loading = false;
    bool ready = false;
    bool hasView = false;  // banner and medium rectangle
    bool visible = false;  // asked to show
    bool onScreen = false;
    Color color{1, 1, 1, 1};
    MRecPosition position = MRecPosition::Centered;
  };
  struct Pending {
    double due;
    std::uint64_t order;
    std::function<void()> raise;
  };
  class AppOpenFace;
  class SimulatedAppOpenAd;
  friend class AppOpenFace;
  friend class SimulatedAppOpenAd;

  struct Open {
    AdFormat format;
    std::string unit;
    double shownAt;
    bool displayed = false;
    std::uint64_t rewardId = 0;                        // 0: no reward on its way
    std::shared_ptr<SimulatedAppOpenAd> appOpen = {};  // set: an app-open ad, `format` unused
  };

  double Now() const;
  Unit& UnitOf(AdFormat format, const std::string& adUnit);
  const Unit* FindUnit(AdFormat format, const std::string& adUnit) const;
  void At(double due, std::function<void()> raise);
  void StartLoad(AdFormat format, const std::string& adUnit);
  // Puts a banner or medium rectangle on screen when it is loaded and asked for.
  void UpdateView(AdFormat format, const std::string& adUnit);
  AdInfo InfoFor(AdFormat format, const std::string& adUnit) const;
  void Display(AdFormat format, const std::string& adUnit);
  void RefreshCard();
  void LoadAppOpen(const std::string& adUnit, AppOpenAdService::LoadCompletion done);
  void ShowAppOpen(const std::shared_ptr<SimulatedAppOpenAd>& ad);

  SimulatedAdSettings settings_;
  Random random_;
  AdOverlay overlay_;
  std::string sdkKey_;
  std::string userId_;
  bool initializing_ = false;
  std::map<std::pair<AdFormat, std::string>, Unit> units_;
  std::vector<Pending> pending_;
  std::uint64_t nextOrder_ = 1;
  std::optional<Open> open_;
  std::uint64_t nextRewardId_ = 1;
  std::set<std::uint64_t> cancelledRewards_;  // videos left before their end
  std::vector<std::string> appOpenTestDevices_;
  // Read by what the network handed out (the app-open service and its ads), which may outlive it.
  std::shared_ptr<SimulatedAdNetwork*> self_;
};

}  // namespace wrapple
