/*
 * Carries the game's requests for ads to the mediation service and the service's notifications
 * back to the game. Static calls go to the one registered controller, which applies the conditions
 * of that format, writes a trace record and then asks the service. A full-screen ad sets
 * fullScreen_ and stops the clock; the hidden or display-failed notification leads to the release
 * of both, and a closed rewarded video first passes through delayAction, which pays the reward.
 * StartService has to run before an ad can load, because service_ is null until then and requests
 * do nothing.
 */
#include "ads/ads_controller.h"

#include "ads/app_open_ad_manager.h"
#include "ads/event_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "engine/config.h"
#include "engine/engine.h"

namespace wrapple {

namespace {

// The record keeps insertion order: op, the extra fields, then shown. Since shown is written after
// the merge, an extra field of that name cannot override it. Without a running engine nothing is
// recorded.
void TraceAd(const std::string& op, nlohmann::ordered_json extra, bool shown) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  nlohmann::ordered_json fields = {{"op", op}};
  fields.update(extra);
  fields["shown"] = shown;
  engine->Trace("ad", fields);
}

}  // namespace

// Empty until the first Awake. The static calls test it, so a call made before a controller exists
// ends in a trace record and nothing else.
Ref<AdsController> AdsController::instance;
Event<AdFormat> AdsController::fullScreenAdStarted;
Event<AdFormat, FullScreenAdEnd> AdsController::fullScreenAdEnded;

// A default-made reward has no action, and a reward whose owner is gone must not run, so both are
// tested. The action is not cleared here: a second call would run it again, which is why
// delayAction empties its copy afterwards.
bool RewardAction::Invoke() const {
  if (!action_ || !owner_) return false;
  action_();
  return true;
}

void AdsController::Configure(const nlohmann::json& values) {
  const std::string me = "AdsController";
  Config::Read(values, me, "testAdAppOpen", testAdAppOpen);
  Config::Read(values, me, "appId", appId);
  Config::Read(values, me, "bannerIdAndroid", bannerIdAndroid);
  Config::Read(values, me, "interIdAndroid", interIdAndroid);
  Config::Read(values, me, "videoIdAndroid", videoIdAndroid);
  Config::Read(values, me, "mrectIdAndroid", mrectIdAndroid);
  Config::Read(values, me, "appIdIOS", appIdIOS);
  Config::Read(values, me, "bannerIdIOS", bannerIdIOS);
  Config::Read(values, me, "interIdIOS", interIdIOS);
  Config::Read(values, me, "videoIdIOS", videoIdIOS);
  Config::Read(values, me, "mrectIdIOS", mrectIdIOS);
  if (auto ids = values.find("testDeviceIds"); ids != values.end()) {
    WRAPPLE_BAD_DATA_IF(!ids->is_array(), Warning,
                        "Configuration AdsController.testDeviceIds is not a list of texts");
    // The configured list replaces the earlier one instead of adding to it. Entries that are not
    // texts are skipped, so ["a", 7, "b"] leaves two identifiers; an absent key leaves the list as
    // it was.
    testDeviceIds.clear();
    for (const auto& id : *ids)
      if (id.is_string()) testDeviceIds.push_back(id.get<std::string>());
  }
  if (auto c = values.find("colorBanner"); c != values.end()) {
    // The size is tested before the elements, because indexing a const JSON array past its end is
    // undefined. The loop stops at the first element that is not a number.
    bool fits = c->is_array() && c->size() == 4;
    for (std::size_t i = 0; fits && i < 4; ++i) fits = (*c)[i].is_number();
    WRAPPLE_BAD_DATA_IF(!fits, Warning,
                        "Configuration AdsController.colorBanner is not four numbers (red, "
                        "green, blue, alpha); the banner keeps its colour");
    colorBanner = {(*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(),
                   (*c)[3].get<float>()};
  }
}

// ---- life cycle

void AdsController::Awake() {
  // A later controller is neither registered nor removed; it stays out of the way.
  if (instance) return;
  instance = MakeRef(this);
  engine().DontDestroyOnLoad(&gameObject());
}

void AdsController::Start() {
  StartService();
}

void AdsController::StartService() {
  // The flag makes a second run harmless: when StartService was called ahead of the first scene,
  // the later Start finds it set and subscribes to nothing twice.
  if (serviceStarted_) return;
  serviceStarted_ = true;
  if (!_dataController) _dataController = Datacontroller::instance.get();
  // The identifiers in use must be filled before Init, because the load and create calls that
  // follow from it read these fields and not the configured ones.
  appIdTemp = appId;
  bannerId = bannerIdAndroid;
  interId = interIdAndroid;
  videoId = videoIdAndroid;
  mrectId = mrectIdAndroid;
  // Only the registered controller listens for breaks. If a second one subscribed too, a single
  // break would call ShowInter twice.
  if (_dataController && instance.get() == this) {
    // The eligible event goes out after every break, whether or not ShowInter put an ad on screen.
    _dataController->interBreak.Add(*this, [] {
      ShowInter();
      EventController::AF_INTERS_AD_ELIGIBLE();
    });
    // The screens take the banner away when ads are removed; the medium rectangle that the
    // remove-ads popup shows at the bottom goes with it.
    _dataController->adsRemoved.Add(*this, [] { HideNativeAds(); });
  }
  Init();
}

// Starts the service and leaves the set-up of the four formats to its initialized notification.
// With no service, service_ stays null; the request and show methods test for that, so the game
// runs on without ads.
void AdsController::Init() {
  service_ = engine().GetSystem<AdMediation>().service();
  if (!service_) {
    Debug::LogError("=====No ad service: no ad will show=====");
    return;
  }
  service_->SetSdkKey(appIdTemp);
  service_->SetUserId("USER_ID");
  service_->InitializeSdk();
  service_->initialized.Add(*this, [this] {
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
    InitializeMRecAds();
  });
}

// ---- set-up of each format

void AdsController::InitializeInterstitialAds() {
  // All handlers are in place before RequestInter, so the result of the very first load is heard.
  AdFormatEvents& events = service_->interstitial;
  events.loaded.Add(*this, [this](const std::string& unit) { OnInterstitialLoadedEvent(unit); });
  events.loadFailed.Add(*this, [this](const std::string& unit, int error) {
    OnInterstitialFailedEvent(unit, error);
  });
  events.displayFailed.Add(*this, [this](const std::string& unit, int error) {
    InterstitialFailedToDisplayEvent(unit, error);
  });
  events.hidden.Add(*this, [this](const std::string& unit) { OnInterstitialDismissedEvent(unit); });
  events.displayed.Add(*this,
                       [this](const std::string& unit) { OnInterstitialDisplayEvent(unit); });
  events.revenuePaid.Add(*this, EventController::OnAdRevenuePaidEvent);
  RequestInter();
}

void AdsController::InitializeRewardedAds() {
  AdFormatEvents& events = service_->rewarded;
  events.loaded.Add(*this, [this](const std::string& unit) { OnRewardedAdLoadedEvent(unit); });
  events.loadFailed.Add(
      *this, [this](const std::string& unit, int error) { OnRewardedAdFailedEvent(unit, error); });
  events.displayFailed.Add(*this, [this](const std::string& unit, int error) {
    OnRewardedAdFailedToDisplayEvent(unit, error);
  });
  events.hidden.Add(*this, [this](const std::string& unit) { OnRewardedAdDismissedEvent(unit); });
  // Receiving the reward and paying it are separate steps: this handler only marks the video as
  // watched, and the hidden handler starts the routine that pays.
  events.rewardReceived.Add(*this, [this](const std::string& unit, const AdReward& reward) {
    OnRewardedAdReceivedRewardEvent(unit, reward);
  });
  events.displayed.Add(*this, [this](const std::string& unit) { OnRewardDisplayEvent(unit); });
  events.revenuePaid.Add(*this, EventController::OnAdRevenuePaidEvent);
  RequestVideo();
}

void AdsController::InitializeBannerAds() {
  // The banner is created and coloured here but not shown; that waits for a ShowBanner call.
  service_->CreateBanner(bannerId, BannerPosition::BottomCenter);
  service_->SetBannerBackgroundColor(bannerId, colorBanner);
  service_->banner.revenuePaid.Add(*this, EventController::OnAdRevenuePaidEvent);
}

void AdsController::InitializeMRecAds() {
  // The centre is only a starting place, since ShowMRec sets the position again before each show.
  service_->CreateMRec(mrectId, MRecPosition::Centered);
  AdFormatEvents& events = service_->mrec;
  events.loaded.Add(*this, [this](const std::string& unit) { OnMRecAdLoadedEvent(unit); });
  events.loadFailed.Add(
      *this, [this](const std::string& unit, int error) { OnMRecAdLoadFailedEvent(unit, error); });
  events.clicked.Add(*this, [this](const std::string& unit) { OnMRecAdClickedEvent(unit); });
  events.revenuePaid.Add(*this, EventController::OnAdRevenuePaidEvent);
  events.expanded.Add(*this, [this](const std::string& unit) { OnMRecAdExpandedEvent(unit); });
  events.collapsed.Add(*this, [this](const std::string& unit) { OnMRecAdCollapsedEvent(unit); });
}

// Called at set-up, after an interstitial closes, and when a break finds none ready.
void AdsController::RequestInter() {
  if (service_) service_->LoadInterstitial(interId);
}

void AdsController::RequestVideo() {
  if (service_) service_->LoadRewardedAd(videoId);
}

// ---- the full-screen ad frame

bool AdsController::AdsRemoved() {
  // With no data controller yet, ads count as not removed.
  Datacontroller* data = Datacontroller::instance.get();
  return data && data->saveData.removeAds;
}

// Takes the screen for both full-screen formats. AppOpenAdLauncher reads ResumeFromAds when the
// game returns to the foreground and skips the app-open ad while it is set.
void AdsController::BeginFullScreen(AdFormat format) {
  fullScreen_ = true;
  Time::SetTimeScale(0);
  fullScreenAdStarted.Invoke(format);
  AppOpenAdManager::ResumeFromAds = true;
}

// Only announces the end. The clock and fullScreen_ are left to the callers because their order
// differs: an interstitial restarts the clock before listeners hear of it, while a closed video
// announces first and keeps the clock stopped until delayAction ends.
void AdsController::EndFullScreen(AdFormat format, FullScreenAdEnd how) {
  fullScreenAdEnded.Invoke(format, how);
}

void AdsController::ShowInter() {
  if (AdsController* self = instance.get()) {
    self->ShowInterNow();
    return;
  }
  TraceAd("show_inter", nlohmann::ordered_json::object(), false);
}

// Three cases end without an ad. Removed ads stop at once and load nothing; no ready ad asks for a
// load, so that a later break may have one; an ad already on screen leaves everything alone.
void AdsController::ShowInterNow() {
  if (_dataController && _dataController->saveData.removeAds) {
    TraceAd("show_inter", nlohmann::ordered_json::object(), false);
    return;
  }
  bool ready = service_ && service_->IsInterstitialReady(interId);
  // A second break while an ad is on screen must not start another over it.
  bool shown = ready && !fullScreen_;
  // Written before the service is called, so shown records the decision made here and not a
  // confirmation that the ad appeared.
  TraceAd("show_inter", nlohmann::ordered_json::object(), shown);
  if (!ready) {
    RequestInter();
    return;
  }
  if (!shown) return;
  service_->ShowInterstitial(interId);
  BeginFullScreen(AdFormat::Interstitial);
}

// Removed ads are not consulted here, so rewarded videos stay on offer to a player who removed
// ads. Without a controller the reward is dropped and never runs.
void AdsController::ShowVideo(RewardAction reward, const std::string& placement) {
  if (AdsController* self = instance.get()) {
    self->ShowVideoNow(std::move(reward), placement);
    return;
  }
  TraceAd("show_video", {{"placement", placement}, {"ready", false}}, false);
}

void AdsController::ShowVideoNow(RewardAction reward, const std::string& placement) {
  bool ready = service_ && service_->IsRewardedAdReady(videoId);
  // A second tap while a video is on (or its reward is still being paid) leaves that video's
  // reward as it is.
  bool shown = ready && !fullScreen_;
  TraceAd("show_video", {{"placement", placement}, {"ready", ready}}, shown);
  if (!ready) {
    RequestVideo();
    return;
  }
  if (!shown) return;
  // Clears a reward notification that may have come too late for the previous video; left set, it
  // would pay for this one unwatched. The reward and its placement are stored before the service
  // is called, because the notifications that follow lead to code that reads them.
  doneWatchAds = false;
  acreward = std::move(reward);
  nameEventVideo = placement;
  service_->ShowRewardedAd(videoId);
  BeginFullScreen(AdFormat::Rewarded);
}

// ---- banner and medium rectangle

void AdsController::ShowBanner() {
  AdsController* self = instance.get();
  bool allowed = DataParam::onBanner && !AdsRemoved();
  // The trace says shown only when the banner view already exists, whereas the service is asked to
  // show it whenever banners are allowed.
  bool shown = allowed && self && self->service_ &&
               self->service_->HasView(AdFormat::Banner, self->bannerId);
  TraceAd("show_banner", nlohmann::ordered_json::object(), shown);
  if (allowed && self && self->service_) self->service_->ShowBanner(self->bannerId);
}

void AdsController::HideBanner() {
  // Hiding puts nothing on screen, so shown is false in this record even when a banner was taken
  // away.
  TraceAd("hide_banner", nlohmann::ordered_json::object(), false);
  AdsController* self = instance.get();
  if (self && self->service_) self->service_->HideBanner(self->bannerId);
}

void AdsController::UpdateMrectCenteredPos() {
  if (service_) service_->UpdateMRecPosition(mrectId, MRecPosition::Centered);
}

void AdsController::UpdateMrectBottomPos() {
  if (service_) service_->UpdateMRecPosition(mrectId, MRecPosition::BottomCenter);
}

// Both public show calls end here and differ only in the text for the trace and the place. The
// move comes before the show, so the rectangle does not appear at its former place first.
void AdsController::ShowMRec(const char* position, MRecPosition at) {
  bool allowed = !AdsRemoved() && DataParam::onMrect;
  bool shown = allowed && service_ && service_->HasView(AdFormat::MRec, mrectId);
  TraceAd("show_mrec", {{"position", position}}, shown);
  if (!allowed) return;
  if (at == MRecPosition::Centered)
    UpdateMrectCenteredPos();
  else
    UpdateMrectBottomPos();
  // HideNativeAds acts only when this is set, so it has to be set on each path that may show the
  // rectangle.
  showingNative = true;
  if (service_) service_->ShowMRec(mrectId);
}

void AdsController::ShowNativeAdsCenterd() {
  if (AdsController* self = instance.get())
    self->ShowMRec("center", MRecPosition::Centered);
  else
    TraceAd("show_mrec", {{"position", "center"}}, false);
}

void AdsController::ShowNativeAdsBottom() {
  if (AdsController* self = instance.get())
    self->ShowMRec("bottom", MRecPosition::BottomCenter);
  else
    TraceAd("show_mrec", {{"position", "bottom"}}, false);
}

void AdsController::HideNativeAds() {
  // Traced ahead of the early return, so a hide with nothing on screen still leaves a record.
  TraceAd("hide_mrec", nlohmann::ordered_json::object(), false);
  AdsController* self = instance.get();
  // Hidden even when ads are removed: the popup that removed them may have one on screen.
  if (!self || !self->showingNative) return;
  if (self->service_) self->service_->HideMRec(self->mrectId);
  self->showingNative = false;
}

// ---- interstitial notifications

void AdsController::OnInterstitialLoadedEvent(const std::string& /*adUnitId*/) {
  EventController::AF_INTERS_API_CALLED();
}

// A failed load is not retried from here; the next ShowInterNow that finds nothing ready asks
// again.
void AdsController::OnInterstitialFailedEvent(const std::string& /*adUnitId*/, int /*errorCode*/) {}

void AdsController::InterstitialFailedToDisplayEvent(const std::string& /*adUnitId*/,
                                                     int /*errorCode*/) {
  Time::SetTimeScale(1);
  EndFullScreen(AdFormat::Interstitial, FullScreenAdEnd::FailedToDisplay);
  fullScreen_ = false;
}

// Closing restarts the clock first, so listeners to the announcement run with time moving again,
// and then loads the next interstitial.
void AdsController::OnInterstitialDismissedEvent(const std::string& /*adUnitId*/) {
  Time::SetTimeScale(1);
  EndFullScreen(AdFormat::Interstitial, FullScreenAdEnd::Closed);
  RequestInter();
  // Takes the moment of the close, not of the display, so the time spent in the ad is not counted
  // from it.
  DataParam::beginShowInter = engine().Now();
  AppOpenAdManager::ResumeFromAds = false;
  // Cleared last: a listener that asks for another ad during the announcement above is still
  // refused.
  fullScreen_ = false;
}

void AdsController::OnInterstitialDisplayEvent(const std::string& /*adUnitId*/) {
  EventController::AF_INTERS_DISPLAYED();
  EventController::SUM_INTER_ALL_GAME();
  // Counted before the two events below, so that both include this ad. The 5th reaches the
  // attribution service as well as the AB_INTER milestones, the 10th only the attribution service.
  ++DataParam::countShowInter;
  EventController::AB_INTER(DataParam::countShowInter);
  if (DataParam::countShowInter % 5 == 0)
    EventController::SHOW_INTER_ATTRIBUTION(DataParam::countShowInter);
}

// ---- rewarded notifications

void AdsController::OnRewardedAdLoadedEvent(const std::string& /*adUnitId*/) {
  EventController::AF_VIDEO_API_CALLED();
}

void AdsController::OnRewardedAdFailedEvent(const std::string& /*adUnitId*/, int /*errorCode*/) {}

// The reward routine does not start on this path, so nothing is paid, and the clock and the flag
// are released here.
void AdsController::OnRewardedAdFailedToDisplayEvent(const std::string& /*adUnitId*/,
                                                     int /*errorCode*/) {
  Time::SetTimeScale(1);
  EndFullScreen(AdFormat::Rewarded, FullScreenAdEnd::FailedToDisplay);
  fullScreen_ = false;
}

// The clock stays stopped and fullScreen_ stays set on return; delayAction releases both when it
// finishes.
void AdsController::OnRewardedAdDismissedEvent(const std::string& /*adUnitId*/) {
  AppOpenAdManager::ResumeFromAds = false;
  EndFullScreen(AdFormat::Rewarded, FullScreenAdEnd::Closed);
  StartCoroutine(delayAction());
}

// May come before the close or during the short wait after it. Both count, because delayAction
// reads the flag only after that wait.
void AdsController::OnRewardedAdReceivedRewardEvent(const std::string& /*adUnitId*/,
                                                    const AdReward& /*reward*/) {
  doneWatchAds = true;
}

void AdsController::OnRewardDisplayEvent(const std::string& /*adUnitId*/) {
  EventController::AF_VIDEO_DISPLAYED();
}

// ---- medium rectangle notifications: nothing else in the game reads them

void AdsController::OnMRecAdLoadedEvent(const std::string& /*adUnitId*/) {}
void AdsController::OnMRecAdLoadFailedEvent(const std::string& /*adUnitId*/, int /*errorCode*/) {}
void AdsController::OnMRecAdClickedEvent(const std::string& /*adUnitId*/) {}
void AdsController::OnMRecAdExpandedEvent(const std::string& /*adUnitId*/) {}
void AdsController::OnMRecAdCollapsedEvent(const std::string& /*adUnitId*/) {}

// ---- the reward routine

Routine AdsController::delayAction() {
  // The clock stands still until this ends, so the wait is in real time; it lets a reward
  // notification that comes just after the close be counted.
  co_await WaitForSecondsRealtime(0.1);
  if (doneWatchAds) {
    // The screen that asked may be gone by now; then its reward does nothing.
    acreward.Invoke();
    // Sent for a watched video even when the reward did nothing because its screen was gone.
    EventController::SUM_VIDEO_SHOW_NAME(nameEventVideo);
    if (nameEventVideo == "skip")
      EventController::SKIP_LEVEL_NAME(DataParam::levelHintOrSkip);
    else if (nameEventVideo == "hint")
      EventController::HINT_LEVEL_NAME(DataParam::levelHintOrSkip);
    ++DataParam::countShowVideo;
    // Reported for the 2nd, 5th, 10th and 15th video and so on by fives.
    if (DataParam::countShowVideo % 5 == 0 || DataParam::countShowVideo == 2)
      EventController::SHOW_VIDEO_ATTRIBUTION(DataParam::countShowVideo);
  }
  // Runs for an unwatched video too, so the next offer has a load under way.
  RequestVideo();
  // Lets go of the action and whatever it captured. fullScreen_ is still set until the last line,
  // so no new video can have stored its own reward here in the meantime.
  acreward = {};
  doneWatchAds = false;
  Time::SetTimeScale(1);
  fullScreen_ = false;
}

}  // namespace wrapple
