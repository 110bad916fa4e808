/*
 * Loads an app-open ad, keeps it while it is fresh and shows it on request or when the game
 * returns to the foreground. The launcher supplies the ad units and reacts to the return; the
 * manager tries the units in turn and holds the ad that loads. Closing an ad or failing to show it
 * drops it and starts the next load. Callbacks reach the manager through a weak pointer to the
 * registered instance, so its methods should be called through Instance().
 */
#include "ads/app_open_ad_manager.h"

#include <utility>

#include "ads/ads_controller.h"
#include "ads/event_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/services/outside_services.h"

namespace wrapple {

Ref<AppOpenAdLauncher> AppOpenAdLauncher::instance;
std::shared_ptr<AppOpenAdManager> AppOpenAdManager::instance;
bool AppOpenAdManager::ConfigResumeApp = true;
// AdsController sets and clears this around its own ads; OnApplicationPause reads it.
bool AppOpenAdManager::ResumeFromAds = false;

namespace {

AppOpenAdService* Service() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? &engine->GetSystem<OutsideServices>().appOpenAds() : nullptr;
}

double UtcNow() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->Now() : 0;
}

}  // namespace

// ---- the launcher

void AppOpenAdLauncher::Configure(const nlohmann::json& values) {
  const std::string me = "AppOpenAdLauncher";
  Config::Read(values, me, "ID1_ANDROID", ID1_ANDROID);
  Config::Read(values, me, "ID2_ANDROID", ID2_ANDROID);
  Config::Read(values, me, "ID3_ANDROID", ID3_ANDROID);
  Config::Read(values, me, "ID1_IOS", ID1_IOS);
  Config::Read(values, me, "ID2_IOS", ID2_IOS);
  Config::Read(values, me, "ID3_IOS", ID3_IOS);
}

void AppOpenAdLauncher::Awake() {
  if (instance) return;
  instance = MakeRef(this);
  engine().DontDestroyOnLoad(&gameObject());
}

// Runs on both leaving and returning; pause is false on the return, the only case that may show an
// ad.
void AppOpenAdLauncher::OnApplicationPause(bool pause) {
  if (pause || !AppOpenAdManager::ConfigResumeApp || AppOpenAdManager::ResumeFromAds) return;
  AppOpenAdManager::Instance().ShowAdIfAvailable();
  Debug::LogError("=== show change app open ads");
}

// ---- the manager

AppOpenAdManager& AppOpenAdManager::Instance() {
  if (!instance) instance = std::make_shared<AppOpenAdManager>();
  return *instance;
}

// Dropping the manager also silences its pending callbacks, whose weak pointers no longer lock.
// Dropping the launcher lets the next one register.
void AppOpenAdManager::ResetForLaunch() {
  instance.reset();
  ConfigResumeApp = true;
  ResumeFromAds = false;
  AppOpenAdLauncher::instance.reset();
}

// The limit is strict: an ad loaded 14,399 seconds ago is usable, one loaded 14,400 seconds ago is
// not.
bool AppOpenAdManager::IsAdAvailable() const {
  return ad && UtcNow() - loadTime < kFreshSeconds;
}

void AppOpenAdManager::LoadAd() {
  if (AppOpenAdLauncher* launcher = AppOpenAdLauncher::instance.get()) {
    ID_TIER_1 = launcher->ID1_ANDROID;
    ID_TIER_2 = launcher->ID2_ANDROID;
    ID_TIER_3 = launcher->ID3_ANDROID;
  }
  LoadAOA();
}

void AppOpenAdManager::LoadAOA() {
  AppOpenAdService* service = Service();
  if (!service) return;
  const std::string& id = tierIndex == 3 ? ID_TIER_3 : tierIndex == 2 ? ID_TIER_2 : ID_TIER_1;
  AdRequest request;
  AdsController* ads = AdsController::instance.get();
  // Has to precede Load so that the test devices are set when the request is made.
  if (ads && ads->testAdAppOpen) service->SetRequestConfiguration({ads->testDeviceIds});
  // A manager of an earlier launch hears nothing of this one.
  std::weak_ptr<AppOpenAdManager> self = instance;
  service->Load(id, ScreenOrientation::Portrait, request,
                [self](std::shared_ptr<AppOpenAd> loaded, std::optional<AdError> error) {
                  auto me = self.lock();
                  if (!me) return;
                  if (error || !loaded) {
                    // Failures at tiers 1 and 2 move on to 2 and 3. A failure at 3 makes the index
                    // 4, which resets it to 1 and stops, so a ladder ends after three failed loads
                    // instead of circling.
                    if (++me->tierIndex > 3) {
                      me->tierIndex = 1;
                      return;
                    }
                    me->LoadAOA();
                    return;
                  }
                  me->ad = std::move(loaded);
                  me->tierIndex = 1;
                  me->loadTime = UtcNow();
                });
}

void AppOpenAdManager::ShowAdIfAvailable() {
  Datacontroller* data = Datacontroller::instance.get();
  // A missing data controller does not refuse the ad. Readiness is judged separately, so the trace
  // can say ready but not shown.
  bool refused = isShowingAd || (data && data->saveData.removeAds) || !DataParam::onAppOpen;
  bool available = IsAdAvailable();
  if (Engine* engine = Engine::CurrentOrNull())
    engine->Trace(
        "ad", {{"op", "show_app_open"}, {"ready", available}, {"shown", !refused && available}});
  if (refused) {
    Debug::LogError("ko show app open");
    return;
  }
  if (!available) {
    // An expired ad stays where it is; the next load comes from a close or a failed show.
    Debug::LogError("!IsAdAvailable app open => return");
    return;
  }
  std::weak_ptr<AppOpenAdManager> self = instance;
  ad->opened = [self] {
    if (auto me = self.lock()) {
      me->isShowingAd = true;
      EventController::SUM_OPENADS_ALL_GAME();
    }
  };
  // Clearing ad makes IsAdAvailable false until the load started here succeeds.
  ad->closed = [self] {
    if (auto me = self.lock()) {
      me->ad = nullptr;
      me->isShowingAd = false;
      me->LoadAd();
    }
  };
  ad->failedToShow = [self](const AdError& /*error*/) {
    if (auto me = self.lock()) {
      me->ad = nullptr;
      me->LoadAd();
    }
  };
  // Held through the call: a handler may let go of the manager's hold at once.
  std::shared_ptr<AppOpenAd> showing = ad;
  showing->Show();
}

}  // namespace wrapple
