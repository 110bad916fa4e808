/*
 * Puts one traced front before an ad backend. Load, show and create calls write an "ad" trace
 * record and then pass to the backend's Do operations. News travels the other way: once a frame
 * AdMediation calls DeliverNotifications, which opens a window in which the backend's DoDeliver
 * may use the Notify operations, and these raise the events of the format concerned. A Notify
 * outside that window fails an assertion.
 */
#include "engine/ad_service.h"

#include "engine/check.h"
#include "engine/engine.h"

namespace wrapple {

const char* AdFormatTraceName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::MRec:
      return "mrec";
  }
  // Reached only by a value outside the four enumerators; the switch has no default.
  return "unknown";
}

const char* AdFormatServiceName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
    case AdFormat::MRec:
      return "MREC";
  }
  return "UNKNOWN";
}

AdFormatEvents& AdService::EventsOf(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return banner;
    case AdFormat::Interstitial:
      return interstitial;
    case AdFormat::Rewarded:
      return rewarded;
    case AdFormat::MRec:
      return mrec;
  }
  // A reference must refer to something, so a value outside the enumeration gets the banner's
  // events.
  return banner;
}

void AdService::TraceCall(const char* op, AdFormat format, const std::string& adUnit) const {
  engine_.Trace("ad", {{"op", op}, {"format", AdFormatTraceName(format)}, {"unit", adUnit}});
}

void AdService::Load(AdFormat format, const std::string& adUnit) {
  // Traced before the backend runs, so the request stands in the trace ahead of anything that
  // DoLoad itself causes to be written.
  TraceCall("load", format, adUnit);
  DoLoad(format, adUnit);
}

void AdService::Show(AdFormat format, const std::string& adUnit) {
  TraceCall("show", format, adUnit);
  DoShow(format, adUnit);
}

void AdService::CreateBanner(const std::string& adUnit, BannerPosition position) {
  // A view loads its ad as soon as it exists.
  TraceCall("load", AdFormat::Banner, adUnit);
  DoCreateBanner(adUnit, position);
}

void AdService::CreateMRec(const std::string& adUnit, MRecPosition position) {
  TraceCall("load", AdFormat::MRec, adUnit);
  DoCreateMRec(adUnit, position);
}

void AdService::DeliverNotifications() {
  // The flag is plain, not a counter: a handler must not call DeliverNotifications again, since
  // the inner call would clear it and the outer pass's next Notify would fail its assertion.
  delivering_ = true;
  DoDeliver();
  delivering_ = false;
}

void AdService::BeginNotify() const {
  WRAPPLE_ASSERT(delivering_,
                 "Ad notifications are raised only from DeliverNotifications, on the main thread "
                 "at the start of a frame");
}

void AdService::NotifyInitialized() {
  BeginNotify();
  initialized.Invoke();
}

void AdService::NotifyLoaded(AdFormat format, const std::string& adUnit) {
  BeginNotify();
  // Traced before the handlers run: if one answers by showing the ad, "loaded" still precedes
  // "show" in the trace.
  TraceCall("loaded", format, adUnit);
  EventsOf(format).loaded.Invoke(adUnit);
}

void AdService::NotifyLoadFailed(AdFormat format, const std::string& adUnit, int error) {
  BeginNotify();
  // Written out here because TraceCall has no field for the error code.
  engine_.Trace("ad", {{"op", "load_failed"},
                       {"format", AdFormatTraceName(format)},
                       {"unit", adUnit},
                       {"error", error}});
  EventsOf(format).loadFailed.Invoke(adUnit, error);
}

void AdService::NotifyDisplayed(AdFormat format, const std::string& adUnit) {
  BeginNotify();
  TraceCall("displayed", format, adUnit);
  EventsOf(format).displayed.Invoke(adUnit);
}

void AdService::NotifyDisplayFailed(AdFormat format, const std::string& adUnit, int error) {
  BeginNotify();
  engine_.Trace("ad", {{"op", "display_failed"},
                       {"format", AdFormatTraceName(format)},
                       {"unit", adUnit},
                       {"error", error}});
  EventsOf(format).displayFailed.Invoke(adUnit, error);
}

void AdService::NotifyHidden(AdFormat format, const std::string& adUnit) {
  BeginNotify();
  TraceCall("hidden", format, adUnit);
  EventsOf(format).hidden.Invoke(adUnit);
}

void AdService::NotifyReward(const std::string& adUnit, const AdReward& reward) {
  BeginNotify();
  TraceCall("reward", AdFormat::Rewarded, adUnit);
  // Rewards have no format argument; they go straight to the rewarded events, and the trace record
  // leaves out the label and amount.
  rewarded.rewardReceived.Invoke(adUnit, reward);
}

void AdService::NotifyRevenue(AdFormat format, const AdInfo& info) {
  BeginNotify();
  engine_.Trace("ad", {{"op", "revenue"},
                       {"format", AdFormatTraceName(format)},
                       {"unit", info.adUnitIdentifier},
                       {"network", info.networkName},
                       {"revenue", info.revenue}});
  // The format argument picks the events, not the text in info.adFormat, so a backend must pass
  // the two in agreement.
  EventsOf(format).revenuePaid.Invoke(info.adUnitIdentifier, info);
}

void AdMediation::OnFrameStart(Engine& /*engine*/) {
  // Without an installed service the frame start does nothing.
  if (service_) service_->DeliverNotifications();
}

}  // namespace wrapple
