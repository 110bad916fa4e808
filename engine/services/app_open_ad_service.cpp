/*
 * Wraps the backend's app-open ad operations so that each request and outcome is traced before
 * control moves on. Loads and shows pass to the DoLoad and DoShow hooks; results return through a
 * wrapped completion or the Notify methods, which then call the game's handlers if set.
 */
#include "engine/services/app_open_ad_service.h"

#include <utility>

#include "engine/engine.h"

namespace wrapple {

namespace {

void TraceAppOpen(Engine& engine, const char* op, const std::string& adUnit,
                  std::optional<int> error = std::nullopt) {
  nlohmann::ordered_json fields = {{"op", op}, {"format", kAppOpenTraceFormat}, {"unit", adUnit}};
  // The error field appears only on records that were given a code, so successful ones lack it.
  if (error) fields["error"] = *error;
  engine.Trace("ad", fields);
}

}  // namespace

void AppOpenAd::Show() {
  TraceAppOpen(engine_, "show", adUnit_);
  DoShow();
}

// Each handler is copied before it runs: it may drop the last hold on this ad.
void AppOpenAd::NotifyOpened() {
  TraceAppOpen(engine_, "displayed", adUnit_);
  if (auto handler = opened) handler();
}

void AppOpenAd::NotifyClosed() {
  TraceAppOpen(engine_, "hidden", adUnit_);
  if (auto handler = closed) handler();
}

void AppOpenAd::NotifyFailedToShow(const AdError& error) {
  TraceAppOpen(engine_, "display_failed", adUnit_, error.code);
  if (auto handler = failedToShow) handler(error);
}

void AppOpenAdService::Load(const std::string& adUnit, ScreenOrientation orientation,
                            const AdRequest& request, LoadCompletion done) {
  TraceAppOpen(engine_, "load", adUnit);
  // The completion captures the engine's address instead of this service, so it can trace without
  // touching the service object.
  Engine* engine = &engine_;
  DoLoad(adUnit, orientation, request,
         [engine, adUnit, done = std::move(done)](std::shared_ptr<AppOpenAd> ad,
                                                  std::optional<AdError> error) {
           // Makes the outcome exclusive: neither ad nor error becomes an error with code 0, and
           // if both arrive the error wins and the ad is dropped.
           if (!ad && !error) error = AdError{0, "no ad"};
           if (error) {
             ad = nullptr;
             TraceAppOpen(*engine, "load_failed", adUnit, error->code);
           } else {
             TraceAppOpen(*engine, "loaded", adUnit);
           }
           if (done) done(std::move(ad), std::move(error));
         });
}

}  // namespace wrapple
