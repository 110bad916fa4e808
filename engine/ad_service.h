#pragma once

#include <memory>
#include <string>

#include "engine/engine_system.h"
#include "engine/event.h"
#include "engine/math.h"

namespace wrapple {

class Engine;

enum class AdFormat { Banner, Interstitial, Rewarded, MRec };

// The format as the trace names it: "banner", "interstitial", "rewarded", "mrec".
const char* AdFormatTraceName(AdFormat format);
// The format as the mediation service reports it in its ad information: "BANNER", "INTER",
// "REWARDED", "MREC".
const char* AdFormatServiceName(AdFormat format);

// What the service says about one paid impression.
struct AdInfo {
  std::string networkName;  // the network that served the ad
  std::string adUnitIdentifier;
  std::string adFormat;  // AdFormatServiceName
  double revenue = 0;    // US dollars for this impression
};

// The reward a rewarded ad grants; the game pays its own reward and ignores both values.
struct AdReward {
  std::string label;
  int amount = 0;
};

enum class BannerPosition { BottomCenter };
enum class MRecPosition { Centered, BottomCenter };

// Where the ads sit on the screen, in the UI's 1080x1920 design units: a banner across the
// foot of the screen, and the medium rectangle at the centre (or at the foot). Screens that show
// them keep these places clear of their own controls and text.
struct AdSlots {
  static constexpr float kBannerHeight = 150;
  static constexpr Vector2 kMRecSize{300, 250};
};

// The notifications of one ad format. Not every format raises every one: only full-screen ads
// are displayed, fail to display and are hidden; only the medium rectangle is clicked, expanded
// and collapsed; only a rewarded ad grants a reward.
struct AdFormatEvents {
  Event<const std::string&> loaded;                           // ad unit
  Event<const std::string&, int> loadFailed;                  // ad unit, error code
  Event<const std::string&> displayed;                        // ad unit
  Event<const std::string&, int> displayFailed;               // ad unit, error code
  Event<const std::string&> hidden;                           // ad unit
  Event<const std::string&, const AdReward&> rewardReceived;  // ad unit, reward
  Event<const std::string&, const AdInfo&> revenuePaid;       // ad unit, ad information
  Event<const std::string&> clicked;
  Event<const std::string&> expanded;
  Event<const std::string&> collapsed;
};

// The ad-mediation service: one front for the ad networks behind it. A backend (a simulated
// network, or an adapter of a real one) fills in the protected part; the public part is what
// the game calls, and it writes an `ad` trace record for every call into the service and every
// notification out of it, so that each backend is traced the same way.
//
// Notifications are raised only from DeliverNotifications, which AdMediation calls at the start
// of every frame on the main thread: a handler may touch the game clock, audio and routines.
class AdService {
 public:
  explicit AdService(Engine& engine) : engine_(engine) {}
  virtual ~AdService() = default;
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  void SetSdkKey(const std::string& key) { DoSetSdkKey(key); }
  void SetUserId(const std::string& userId) { DoSetUserId(userId); }
  // Starts the service; `initialized` follows once it is ready to load ads.
  void InitializeSdk() { DoInitialize(); }

  void LoadInterstitial(const std::string& adUnit) { Load(AdFormat::Interstitial, adUnit); }
  bool IsInterstitialReady(const std::string& adUnit) const {
    return IsReady(AdFormat::Interstitial, adUnit);
  }
  void ShowInterstitial(const std::string& adUnit) { Show(AdFormat::Interstitial, adUnit); }

  void LoadRewardedAd(const std::string& adUnit) { Load(AdFormat::Rewarded, adUnit); }
  bool IsRewardedAdReady(const std::string& adUnit) const {
    return IsReady(AdFormat::Rewarded, adUnit);
  }
  void ShowRewardedAd(const std::string& adUnit) { Show(AdFormat::Rewarded, adUnit); }

  // A banner view, hidden until shown; it loads (and writes its `load`) when created.
  void CreateBanner(const std::string& adUnit, BannerPosition position);
  void SetBannerBackgroundColor(const std::string& adUnit, Color color) {
    DoSetBannerColor(adUnit, color);
  }
  void ShowBanner(const std::string& adUnit) { Show(AdFormat::Banner, adUnit); }
  void HideBanner(const std::string& adUnit) { DoHide(AdFormat::Banner, adUnit); }

  // The medium rectangle's view, the same way.
  void CreateMRec(const std::string& adUnit, MRecPosition position);
  void UpdateMRecPosition(const std::string& adUnit, MRecPosition position) {
    DoMoveMRec(adUnit, position);
  }
  void ShowMRec(const std::string& adUnit) { Show(AdFormat::MRec, adUnit); }
  void HideMRec(const std::string& adUnit) { DoHide(AdFormat::MRec, adUnit); }

  // Whether the view of a banner or medium rectangle exists (it was created).
  bool HasView(AdFormat format, const std::string& adUnit) const {
    return DoHasView(format, adUnit);
  }

  // Raises the notifications that are due. Called by AdMediation once per frame.
  void DeliverNotifications();

  Event<> initialized;
  AdFormatEvents interstitial;
  AdFormatEvents rewarded;
  AdFormatEvents banner;
  AdFormatEvents mrec;
  AdFormatEvents& EventsOf(AdFormat format);

 protected:
  Engine& engine() const { return engine_; }

  virtual void DoSetSdkKey(const std::string& key) = 0;
  virtual void DoSetUserId(const std::string& userId) = 0;
  virtual void DoInitialize() = 0;
  virtual void DoLoad(AdFormat format, const std::string& adUnit) = 0;
  virtual bool DoIsReady(AdFormat format, const std::string& adUnit) const = 0;
  virtual void DoShow(AdFormat format, const std::string& adUnit) = 0;
  virtual void DoHide(AdFormat format, const std::string& adUnit) = 0;
  virtual void DoCreateBanner(const std::string& adUnit, BannerPosition position) = 0;
  virtual void DoSetBannerColor(const std::string& adUnit, Color color) = 0;
  virtual void DoCreateMRec(const std::string& adUnit, MRecPosition position) = 0;
  virtual void DoMoveMRec(const std::string& adUnit, MRecPosition position) = 0;
  virtual bool DoHasView(AdFormat format, const std::string& adUnit) const = 0;
  // Raise what is due through the Notify operations below.
  virtual void DoDeliver() = 0;

  // For DoDeliver only: each writes its trace record, then raises the notification.
  void NotifyInitialized();
  void NotifyLoaded(AdFormat format, const std::string& adUnit);
  void NotifyLoadFailed(AdFormat format, const std::string& adUnit, int error);
  void NotifyDisplayed(AdFormat format, const std::string& adUnit);
  void NotifyDisplayFailed(AdFormat format, const std::string& adUnit, int error);
  void NotifyHidden(AdFormat format, const std::string& adUnit);
  void NotifyReward(const std::string& adUnit, const AdReward& reward);
  void NotifyRevenue(AdFormat format, const AdInfo& info);

 private:
  void Load(AdFormat format, const std::string& adUnit);
  bool IsReady(AdFormat format, const std::string& adUnit) const {
    return DoIsReady(format, adUnit);
  }
  void Show(AdFormat format, const std::string& adUnit);
  void TraceCall(const char* op, AdFormat format, const std::string& adUnit) const;
  void BeginNotify() const;

  Engine& engine_;
  bool delivering_ = false;
};

// Holds the run's ad-mediation service and gives it the main thread once per frame. A run
// without one has no ads: the ad controller then finds nothing ready and shows nothing.
class AdMediation : public EngineSystem {
 public:
  explicit AdMediation(Engine& /*engine*/) {}

  void Install(std::unique_ptr<AdService> service) { service_ = std::move(service); }
  AdService* service() const { return service_.get(); }

  void OnFrameStart(Engine& engine) override;

 private:
  std::unique_ptr<AdService> service_;
};

}  // namespace wrapple
