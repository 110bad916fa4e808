/*
 * Simulates an ad network in memory: it reads settings from JSON, decides the result of each load
 * and show, and draws the ads through the overlay. Requests do not answer their caller directly;
 * they queue a closure with a due time, and DoDeliver runs the due ones and then refreshes the
 * open card. Banners and medium rectangles keep their state per ad unit and go through UpdateView,
 * while full-screen ads, app-open ones included, share the single open_ slot. App-open objects
 * handed out reach the network through the shared self_ cell, which the destructor clears.
 */
#include "services/simulated_ad_network.h"

#include <algorithm>
#include <cmath>

#include "engine/check.h"
#include "engine/config.h"
#include "engine/engine.h"

namespace wrapple {

namespace {

constexpr const char* kComponent = "SimulatedAdNetwork";
constexpr AdFormat kFormats[] = {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded,
                                 AdFormat::MRec};

constexpr const char* kAppOpen = "app_open";

// true, false, or a chance from 0 to 1; nullopt for anything else.
std::optional<SimulatedFill> ReadFill(const nlohmann::json& value) {
  // The JSON type decides, not the value: true gives {1.0, false}, while the number 1 gives {1.0,
  // true} and still costs a random draw at each load.
  if (value.is_boolean()) return SimulatedFill{value.get<bool>() ? 1.0 : 0.0, false};
  if (value.is_number() && value.get<double>() >= 0 && value.get<double>() <= 1)
    return SimulatedFill{value.get<double>(), true};
  return std::nullopt;
}

// Writes over `f` member by member, so a second call layers new values on earlier ones; ReadForRun
// relies on this to put the run's members over the configured ones.
void ReadFormat(const nlohmann::json& values, const std::string& where, SimulatedAdFormat& f) {
  WRAPPLE_BAD_DATA_IF(!values.is_object(), Warning,
                      "Ad settings " + where + " are not an object; the built-in ones are kept");
  if (auto fill = values.find("fill"); fill != values.end()) {
    if (auto read = ReadFill(*fill)) {
      f.fill = read->fill;
      f.drawFill = read->drawFill;
    } else {
      Debug::LogWarning("Ad setting " + where +
                        ".fill is neither true, false nor a chance from 0 to 1; kept at " +
                        std::to_string(f.fill));
    }
  }
  if (auto tiers = values.find("tiers"); tiers != values.end()) {
    std::vector<SimulatedFill> read;
    for (std::size_t i = 0; tiers->is_array() && i < tiers->size(); ++i)
      if (auto tier = ReadFill((*tiers)[i])) read.push_back(*tier);
    // The list is taken whole or not at all, since a dropped entry would shift the later tiers:
    // [true, 0.4, "x"] yields two fills for three entries and is refused.
    if (tiers->is_array() && read.size() == tiers->size())
      f.tiers = std::move(read);
    else
      Debug::LogWarning("Ad setting " + where +
                        ".tiers is not a list of true, false or chances from 0 to 1; not used");
  }
  // Reads into a copy that starts at the current value, so a negative or non-finite number is
  // logged and never reaches `out`.
  auto seconds = [&](const char* member, double& out) {
    double value = out;
    Config::Read(values, where, member, value);
    if (value >= 0 && std::isfinite(value))
      out = value;
    else
      Debug::LogWarning("Ad setting " + where + "." + member + " is not a number of seconds");
  };
  seconds("latency", f.latency);
  seconds("video_seconds", f.videoSeconds);
  seconds("close_after", f.closeAfter);
  // Must come after video_seconds, whose value is the fallback: with video_seconds 8 and reward_at
  // -1, the bad value is refused and rewardAt becomes 8. Absent or null leaves rewardAt as it was.
  if (auto at = values.find("reward_at"); at != values.end() && !at->is_null()) {
    double value = f.videoSeconds;
    seconds("reward_at", value);
    f.rewardAt = value;
  }
  Config::Read(values, where, "load_error", f.loadError);
  Config::Read(values, where, "show_error", f.showError);
  Config::Read(values, where, "revenue", f.revenue);
  Config::Read(values, where, "network", f.network);
}

}  // namespace

SimulatedAdSettings SimulatedAdSettings::Read(const nlohmann::json& configured) {
  SimulatedAdSettings s;
  for (AdFormat format : kFormats) {
    const char* name = AdFormatTraceName(format);
    if (auto it = configured.find(name); it != configured.end())
      ReadFormat(*it, std::string(kComponent) + "." + name, s[format]);
  }
  if (auto it = configured.find(kAppOpen); it != configured.end())
    ReadFormat(*it, std::string(kComponent) + "." + kAppOpen, s.appOpen);
  return s;
}

// Starts from the configured settings and resets only the fills, so latency, errors and revenue
// carry over. With a run of {"rewarded": {"fill": 0.5}}, rewarded loads draw against 0.5 and
// interstitial loads get fill 0.
SimulatedAdSettings SimulatedAdSettings::ReadForRun(const nlohmann::json& configured,
                                                    const nlohmann::json& run) {
  SimulatedAdSettings s = Read(configured);
  for (AdFormat format : kFormats) {
    const char* name = AdFormatTraceName(format);
    // A run that is not an object, such as null, names no format, so every format ends up with
    // fill 0.
    auto it = run.is_object() ? run.find(name) : run.end();
    if (it == run.end()) {
      s[format].fill = 0;
      s[format].drawFill = false;
      continue;
    }
    // Being named is enough to fill: an empty object keeps this certain 1, and a "fill" member
    // replaces it in ReadFormat.
    s[format].fill = 1;
    s[format].drawFill = false;
    ReadFormat(*it, std::string("ads.") + name, s[format]);
  }
  // How the app-open tiers fill is the run's to say, as whether the others fill is.
  s.appOpen.tiers.clear();
  auto it = run.is_object() ? run.find(kAppOpen) : run.end();
  s.appOpen.fill = it == run.end() ? 0 : 1;
  s.appOpen.drawFill = false;
  if (it != run.end()) ReadFormat(*it, std::string("ads.") + kAppOpen, s.appOpen);
  return s;
}

// ---- the app-open ad service

class SimulatedAdNetwork::SimulatedAppOpenAd
    : public AppOpenAd,
      public std::enable_shared_from_this<SimulatedAppOpenAd> {
 public:
  // Takes the shared cell that holds the network's address, not the address itself, so that DoShow
  // can tell when the network is gone and do nothing.
  SimulatedAppOpenAd(Engine& engine, const std::string& adUnit,
                     std::shared_ptr<SimulatedAdNetwork*> network)
      : AppOpenAd(engine, adUnit), network_(std::move(network)) {}

  void Opened() { NotifyOpened(); }
  void Closed() { NotifyClosed(); }
  void FailedToShow(const AdError& error) { NotifyFailedToShow(error); }

  bool used = false;  // an ad is shown once, whether it plays or not

 protected:
  void DoShow() override {
    // shared_from_this needs the ad to be owned by a shared_ptr already, which LoadAppOpen ensures
    // with make_shared. The network then keeps the ad alive while its card is open.
    if (SimulatedAdNetwork* network = *network_) network->ShowAppOpen(shared_from_this());
  }

 private:
  std::shared_ptr<SimulatedAdNetwork*> network_;
};

class SimulatedAdNetwork::AppOpenFace : public AppOpenAdService {
 public:
  AppOpenFace(Engine& engine, std::shared_ptr<SimulatedAdNetwork*> network)
      : AppOpenAdService(engine), network_(std::move(network)) {}

 protected:
  void DoInitialize(std::function<void(const InitializationStatus&)> done) override {
    // Even with no delay the answer waits in the network's queue, so `done` does not run inside
    // this call.
    if (SimulatedAdNetwork* network = *network_)
      network->Schedule(0, [done] {
        if (done) done({true});
      });
  }
  void DoSetRequestConfiguration(const RequestConfiguration& configuration) override {
    if (SimulatedAdNetwork* network = *network_)
      network->appOpenTestDevices_ = configuration.testDeviceIds;
  }
  void DoLoad(const std::string& adUnit, ScreenOrientation /*orientation*/,
              const AdRequest& /*request*/, LoadCompletion done) override {
    if (SimulatedAdNetwork* network = *network_) network->LoadAppOpen(adUnit, std::move(done));
  }

 private:
  std::shared_ptr<SimulatedAdNetwork*> network_;
};

std::unique_ptr<AppOpenAdService> SimulatedAdNetwork::AppOpenService() {
  return std::make_unique<AppOpenFace>(engine(), self_);
}

void SimulatedAdNetwork::Schedule(double delaySeconds, std::function<void()> raise) {
  // A negative delay counts as zero; otherwise the entry would get a due time before now and
  // overtake those already waiting for this moment.
  At(Now() + std::max(0.0, delaySeconds), std::move(raise));
}

// The result is settled at the request and only delivered after the latency, so random draws
// follow the order of the requests, not of the answers.
void SimulatedAdNetwork::LoadAppOpen(const std::string& adUnit,
                                     AppOpenAdService::LoadCompletion done) {
  const SimulatedAdFormat& f = settings_.appOpen;
  SimulatedFill fill{f.fill, f.drawFill};
  const auto& units = settings_.appOpenUnits;
  // The unit's place in appOpenUnits picks its tier. With units {"a", "b"} and tiers {false, 0.3},
  // "b" draws against 0.3; a unit not listed, or one past the end of the tiers, uses the format's
  // own fill.
  if (auto tier = std::find(units.begin(), units.end(), adUnit); tier != units.end()) {
    auto index = static_cast<std::size_t>(tier - units.begin());
    if (index < f.tiers.size()) fill = f.tiers[index];
  }
  // Unlike the mediation's units, any number of loads may run at once.
  bool fills = fill.drawFill ? static_cast<double>(random_.value()) < fill.fill : fill.fill > 0;
  // A configured load error wins over the fill, but the draw above has been made by then, so
  // setting an error does not shift the random stream.
  int error = f.loadError != 0 ? f.loadError : (fills ? 0 : kNoFill);
  At(Now() + f.latency, [this, adUnit, error, done = std::move(done)] {
    if (!done) return;
    if (error != 0) {
      done(nullptr, AdError{error, error == kNoFill ? "No fill" : "Load failed"});
      return;
    }
    done(std::make_shared<SimulatedAppOpenAd>(engine(), adUnit, self_), std::nullopt);
  });
}

// An open card outranks the other errors and leaves this ad unused, so it can be shown later. With
// no card open the attempt uses the ad up, even when showError makes it fail.
void SimulatedAdNetwork::ShowAppOpen(const std::shared_ptr<SimulatedAppOpenAd>& ad) {
  int error = settings_.appOpen.showError;
  if (open_)
    error = kAlreadyShowing;
  else if (ad->used)
    error = kNotReady;
  if (!open_) ad->used = true;
  if (error != 0) {
    At(Now(), [ad, error] { ad->FailedToShow({error, "The ad could not be shown"}); });
    return;
  }
  // The slot is taken now, though the card appears only on delivery, so a second show before then
  // gets kAlreadyShowing.
  open_ = Open{AdFormat::Interstitial, ad->adUnit(), Now()};
  open_->appOpen = ad;
  At(Now(), [this, ad] {
    if (!open_ || open_->appOpen != ad || open_->displayed) return;
    open_->displayed = true;
    overlay_.OpenAppOpenCard(settings_.appOpen.network, [this] { CloseFullScreen(); });
    RefreshCard();
    ad->Opened();
  });
}

SimulatedAdNetwork::SimulatedAdNetwork(Engine& engine, SimulatedAdSettings settings,
                                       std::uint64_t seed)
    // A stream of its own: the game's draws stay the same whatever the ads do.
    : AdService(engine),
      settings_(std::move(settings)),
      random_(seed ^ 0x9E3779B97F4A7C15ull),
      overlay_(engine),
      self_(std::make_shared<SimulatedAdNetwork*>(this)) {}

SimulatedAdNetwork::~SimulatedAdNetwork() {
  *self_ = nullptr;
}

double SimulatedAdNetwork::Now() const {
  return engine().time().unscaledTime;
}

// The running number breaks ties, so entries with the same due time are delivered in the order
// they were queued.
void SimulatedAdNetwork::At(double due, std::function<void()> raise) {
  pending_.push_back({due, nextOrder_++, std::move(raise)});
}

// Creates the unit on first use, unlike FindUnit. References into the map stay valid when other
// units are added.
SimulatedAdNetwork::Unit& SimulatedAdNetwork::UnitOf(AdFormat format, const std::string& adUnit) {
  return units_[{format, adUnit}];
}

const SimulatedAdNetwork::Unit* SimulatedAdNetwork::FindUnit(AdFormat format,
                                                             const std::string& adUnit) const {
  auto it = units_.find({format, adUnit});
  return it == units_.end() ? nullptr : &it->second;
}

void SimulatedAdNetwork::DoInitialize() {
  if (initializing_) return;
  initializing_ = true;
  At(Now(), [this] { NotifyInitialized(); });
}

void SimulatedAdNetwork::DoLoad(AdFormat format, const std::string& adUnit) {
  Unit& unit = UnitOf(format, adUnit);
  // One load at a time per ad unit, and none while an ad waits to be shown.
  if (unit.loading || unit.ready) return;
  StartLoad(format, adUnit);
}

// Marks the unit as loading, which makes DoLoad ignore further requests until the result is
// delivered. The result is drawn here, as for app-open loads.
void SimulatedAdNetwork::StartLoad(AdFormat format, const std::string& adUnit) {
  const SimulatedAdFormat& f = settings_[format];
  UnitOf(format, adUnit).loading = true;
  bool fills = f.drawFill ? static_cast<double>(random_.value()) < f.fill : f.fill > 0;
  int error = f.loadError != 0 ? f.loadError : (fills ? 0 : kNoFill);
  At(Now() + f.latency, [this, format, adUnit, error] {
    Unit& unit = UnitOf(format, adUnit);
    // Cleared before the handlers run, so one that answers a failure with a new load is not turned
    // away by DoLoad.
    unit.loading = false;
    if (error != 0) {
      NotifyLoadFailed(format, adUnit, error);
      return;
    }
    // Set before NotifyLoaded, so a handler may show the ad at once. UpdateView then brings up a
    // view that was asked for before its ad had loaded.
    unit.ready = true;
    NotifyLoaded(format, adUnit);
    UpdateView(format, adUnit);
  });
}

bool SimulatedAdNetwork::DoIsReady(AdFormat format, const std::string& adUnit) const {
  const Unit* unit = FindUnit(format, adUnit);
  return unit && unit->ready;
}

AdInfo SimulatedAdNetwork::InfoFor(AdFormat format, const std::string& adUnit) const {
  return {settings_[format].network, adUnit, AdFormatServiceName(format),
          settings_[format].revenue};
}

// Views only switch to visible and stay ready, so they can be hidden and shown again without a
// load. A full-screen ad is used up by the attempt, except when another card is open: then it
// stays ready.
void SimulatedAdNetwork::DoShow(AdFormat format, const std::string& adUnit) {
  if (format == AdFormat::Banner || format == AdFormat::MRec) {
    // A view that was never created has nothing to show, as with a real service.
    auto it = units_.find({format, adUnit});
    if (it == units_.end() || !it->second.hasView) return;
    it->second.visible = true;
    UpdateView(format, adUnit);
    return;
  }
  Unit& unit = UnitOf(format, adUnit);
  int error = settings_[format].showError;
  if (open_)
    error = kAlreadyShowing;
  else if (!unit.ready)
    error = kNotReady;
  // A shown ad is used up, whether it plays or not.
  if (!open_) unit.ready = false;
  if (error != 0) {
    At(Now(), [this, format, adUnit, error] { NotifyDisplayFailed(format, adUnit, error); });
    return;
  }
  Display(format, adUnit);
}

void SimulatedAdNetwork::Display(AdFormat format, const std::string& adUnit) {
  const SimulatedAdFormat& f = settings_[format];
  open_ = Open{format, adUnit, Now()};
  if (format == AdFormat::Rewarded) {
    std::uint64_t id = open_->rewardId = nextRewardId_++;
    // Queued at the show and not tied to the card: with videoSeconds 5 and rewardAt 7, a card
    // closed at 6 seconds still pays at 7.
    At(Now() + f.rewardAt.value_or(f.videoSeconds), [this, adUnit, id] {
      // CloseFullScreen left the id here if the player quit early; erase then returns 1, which
      // drops the reward and the mark together.
      if (cancelledRewards_.erase(id)) return;
      NotifyReward(adUnit, {"reward", 1});
    });
  }
  // Display and revenue are announced on delivery, so DoShow returns to its caller before any
  // handler hears of them.
  At(Now(), [this, format, adUnit] {
    if (!open_ || open_->appOpen || open_->unit != adUnit || open_->displayed) return;
    open_->displayed = true;
    overlay_.OpenFullScreen(format, settings_[format].network, [this] { CloseFullScreen(); });
    RefreshCard();
    NotifyDisplayed(format, adUnit);
    NotifyRevenue(format, InfoFor(format, adUnit));
  });
}

// Redraws what depends on elapsed time: the close button for app-open and interstitial cards, the
// countdown for rewarded ones. The 1e-9 margins keep rounding in the time sums from holding a
// change back a frame.
void SimulatedAdNetwork::RefreshCard() {
  if (!open_ || !open_->displayed) return;
  double elapsed = Now() - open_->shownAt;
  if (open_->appOpen) {
    overlay_.ShowCloseButton(elapsed >= settings_.appOpen.closeAfter - 1e-9);
    return;
  }
  const SimulatedAdFormat& f = settings_[open_->format];
  if (open_->format == AdFormat::Interstitial) {
    overlay_.ShowCloseButton(elapsed >= f.closeAfter - 1e-9);
    return;
  }
  double left = f.videoSeconds - elapsed;
  // Rounds up so the count does not reach 0 early: 1.2 seconds into a 5 second video, 3.8 are left
  // and the line reads "Reward in 4 s", with 0.24 played.
  std::string line =
      left > 1e-9 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left - 1e-9))) + " s"
                  : "Reward earned";
  // A video of zero length counts as fully played, which also avoids dividing by zero.
  float played =
      f.videoSeconds > 0 ? static_cast<float>(std::min(1.0, elapsed / f.videoSeconds)) : 1.0f;
  overlay_.SetProgress(line, played);
}

void SimulatedAdNetwork::CloseFullScreen() {
  if (!open_ || !open_->displayed) return;
  // Copied out and the slot freed before anything is announced, so a handler of the close can show
  // the next ad without getting kAlreadyShowing.
  Open closed = *open_;
  open_.reset();
  overlay_.CloseFullScreen();
  if (closed.appOpen) {
    At(Now(), [ad = closed.appOpen] { ad->Closed(); });
    return;
  }
  const SimulatedAdFormat& f = settings_[closed.format];
  // Leaving a video before its end forfeits the reward.
  if (closed.rewardId && Now() - closed.shownAt < f.videoSeconds - 1e-9)
    cancelledRewards_.insert(closed.rewardId);
  At(Now(), [this, closed] { NotifyHidden(closed.format, closed.unit); });
}

void SimulatedAdNetwork::DoHide(AdFormat format, const std::string& adUnit) {
  auto it = units_.find({format, adUnit});
  if (it == units_.end()) return;
  it->second.visible = false;
  UpdateView(format, adUnit);
}

// Creating the view also starts its first load, but it stays off screen until DoShow marks it
// visible. A repeated call changes nothing.
void SimulatedAdNetwork::DoCreateBanner(const std::string& adUnit, BannerPosition /*position*/) {
  Unit& unit = UnitOf(AdFormat::Banner, adUnit);
  if (unit.hasView) return;
  unit.hasView = true;
  StartLoad(AdFormat::Banner, adUnit);
}

void SimulatedAdNetwork::DoSetBannerColor(const std::string& adUnit, Color color) {
  UnitOf(AdFormat::Banner, adUnit).color = color;
  UpdateView(AdFormat::Banner, adUnit);
}

void SimulatedAdNetwork::DoCreateMRec(const std::string& adUnit, MRecPosition position) {
  Unit& unit = UnitOf(AdFormat::MRec, adUnit);
  if (unit.hasView) return;
  unit.hasView = true;
  unit.position = position;
  StartLoad(AdFormat::MRec, adUnit);
}

void SimulatedAdNetwork::DoMoveMRec(const std::string& adUnit, MRecPosition position) {
  Unit& unit = UnitOf(AdFormat::MRec, adUnit);
  // Kept even while off screen, since UpdateView passes the stored position to the overlay the
  // next time the view is shown.
  unit.position = position;
  if (unit.onScreen) overlay_.MoveMRec(position);
}

bool SimulatedAdNetwork::DoHasView(AdFormat format, const std::string& adUnit) const {
  const Unit* unit = FindUnit(format, adUnit);
  return unit && unit->hasView;
}

// Works out the view's state afresh from the unit's flags, so callers change a flag or colour and
// then call this. The overlay is told on every call, but revenue is queued only on the change from
// off to on screen.
void SimulatedAdNetwork::UpdateView(AdFormat format, const std::string& adUnit) {
  if (format != AdFormat::Banner && format != AdFormat::MRec) return;
  Unit& unit = UnitOf(format, adUnit);
  bool show = unit.hasView && unit.visible && unit.ready;
  const std::string& network = settings_[format].network;
  if (show && format == AdFormat::Banner) overlay_.ShowBanner(unit.color, network);
  if (show && format == AdFormat::MRec) overlay_.ShowMRec(unit.position, network);
  if (!show && format == AdFormat::Banner) overlay_.HideBanner();
  if (!show && format == AdFormat::MRec) overlay_.HideMRec();
  // Each time the view comes on screen is one paid impression.
  if (show && !unit.onScreen)
    At(Now(), [this, format, adUnit] { NotifyRevenue(format, InfoFor(format, adUnit)); });
  unit.onScreen = show;
}

void SimulatedAdNetwork::DoDeliver() {
  const double now = Now();
  // One at a time, earliest first: a handler may ask for more (a new load after a close).
  while (true) {
    auto due =
        std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
          return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
    // `now` is fixed for the whole pass: an entry a handler queues for this moment still runs in
    // it, while a load with 0.5 seconds of latency waits for a later frame.
    if (due == pending_.end() || due->due > now + 1e-9) break;
    // Moved out and erased before it runs, because the closure may add to pending_, which can
    // invalidate `due`.
    std::function<void()> raise = std::move(due->raise);
    pending_.erase(due);
    raise();
  }
  // Runs last, so the card reflects shows and closes delivered just above.
  RefreshCard();
}

}  // namespace wrapple
