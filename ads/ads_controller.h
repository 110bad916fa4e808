#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ad_service.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"

namespace wrapple {

class Datacontroller;

// A reward that belongs to a screen: it runs only while that screen's object exists, so a video
// that outlives its scene or popup pays nothing instead of touching what is gone.
class RewardAction {
 public:
  RewardAction() = default;
  RewardAction(Component& owner, std::function<void()> action)
      : owner_(MakeRef(&owner)), action_(std::move(action)) {}

  // Runs the action when its owner is still there; false when nothing ran.
  bool Invoke() const;
  explicit operator bool() const { return static_cast<bool>(action_); }

 private:
  Ref<Component> owner_;
  std::function<void()> action_;
};

// How a full-screen ad gave the screen back.
enum class FullScreenAdEnd { Closed, FailedToDisplay };

// The game's one front to the ad-mediation service: keeps an interstitial and a rewarded video
// loaded, shows and hides the banner and the medium rectangle, stops the game clock while a
// full-screen ad is on screen, and pays a rewarded video's reward once it was watched.
// One lives for the whole process; the game reaches it through the static operations.
class AdsController : public Component {
 public:
  static Ref<AdsController> instance;
  // A full-screen ad takes the screen (the game's audio goes quiet), and gives it back (the
  // player's music and sound settings return, in the order that each case asks for).
  static Event<AdFormat> fullScreenAdStarted;
  static Event<AdFormat, FullScreenAdEnd> fullScreenAdEnded;

  // Configured.
  bool testAdAppOpen = false;
  Datacontroller* _dataController = nullptr;
  std::string appId;
  std::string bannerIdAndroid;
  std::string interIdAndroid;
  std::string videoIdAndroid;
  std::string mrectIdAndroid;
  std::string appIdIOS;
  std::string bannerIdIOS;
  std::string interIdIOS;
  std::string videoIdIOS;
  std::string mrectIdIOS;
  // In use.
  std::string bannerId;
  std::string interId;
  std::string videoId;
  std::string mrectId;
  bool doneWatchAds = false;
  bool showingNative = false;
  std::vector<std::string> testDeviceIds;
  std::string appIdTemp;
  Color colorBanner{1, 1, 1, 1};
  RewardAction acreward;
  std::string nameEventVideo;

  // Reads the configured values from the "AdsController" configuration.
  void Configure(const nlohmann::json& values);

  void Awake() override;
  void Start() override;
  // What the first run does: the ad unit identifiers are taken and the service is started.
  // Once per controller; a run that skips the loading screens calls it before the first scene.
  void StartService();

  void Init();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();
  void InitializeMRecAds();
  void RequestInter();
  void RequestVideo();

  // The game's calls. Each writes an `ad` trace record saying whether it put anything on screen.
  // Only the interstitial pacing gate shows interstitials.
  static void ShowInter();
  // Shows a rewarded video and, once it was watched to the reward, runs `reward`. With no
  // video ready it asks for one and grants nothing.
  static void ShowVideo(RewardAction reward, const std::string& placement);
  static void ShowBanner();
  static void HideBanner();
  // The medium rectangle: in the middle of the screen, at its bottom, or hidden.
  static void ShowNativeAdsCenterd();
  static void ShowNativeAdsBottom();
  static void HideNativeAds();

  // A full-screen ad was asked for and has not yet given the screen back (for a rewarded video:
  // until its reward routine has finished).
  bool fullScreenInProgress() const { return fullScreen_; }

  // The service's notifications.
  void OnInterstitialLoadedEvent(const std::string& adUnitId);
  void OnInterstitialFailedEvent(const std::string& adUnitId, int errorCode);
  void InterstitialFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
  void OnInterstitialDismissedEvent(const std::string& adUnitId);
  void OnInterstitialDisplayEvent(const std::string& adUnitId);
  void OnRewardedAdLoadedEvent(const std::string& adUnitId);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedAdDismissedEvent(const std::string& adUnitId);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward);
  void OnRewardDisplayEvent(const std::string& adUnitId);
  void OnMRecAdLoadedEvent(const std::string& adUnitId);
  void OnMRecAdLoadFailedEvent(const std::string& adUnitId, int errorCode);
  void OnMRecAdClickedEvent(const std::string& adUnitId);
  void OnMRecAdExpandedEvent(const std::string& adUnitId);
  void OnMRecAdCollapsedEvent(const std::string& adUnitId);

  // The reward routine after a rewarded video closed.
  Routine delayAction();

 private:
  void ShowInterNow();
  void ShowVideoNow(RewardAction reward, const std::string& placement);
  void ShowMRec(const char* position, MRecPosition at);
  void UpdateMrectCenteredPos();
  void UpdateMrectBottomPos();
  // The two ways a full-screen ad begins and ends for the clock and the audio.
  void BeginFullScreen(AdFormat format);
  void EndFullScreen(AdFormat format, FullScreenAdEnd how);
  static bool AdsRemoved();

  AdService* service_ = nullptr;
  bool serviceStarted_ = false;
  bool fullScreen_ = false;
};

}  // namespace wrapple
