/*
 * Reports game and ad events to the analytics and attribution services and brings remote settings
 * into DataParam. Start checks the analytics service, registers the default values and fetches;
 * the answer passes through FetchComplete to ApplyRemoteValues. The event methods first tell
 * onCall and then send. Most analytics events are dropped until metricsInitDone is set, while
 * attribution events and ad revenue do not wait for it. Level events share nameTempParam, the zero
 * prefix of the last one sent.
 */
#include "ads/event_controller.h"

#include <cmath>
#include <cstdlib>

#include "data/data_param.h"
#include "engine/engine.h"
#include "engine/services/outside_services.h"

namespace wrapple {

// Set in Start once the remote defaults were accepted; it does not wait for the fetch to finish.
bool EventController::metricsInitDone = false;
std::optional<std::string> EventController::nameTempParam;

namespace {

OutsideServices* Services() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? &engine->GetSystem<OutsideServices>() : nullptr;
}

// An event that comes too early is dropped, not queued for later.
void Send(const std::string& name, std::vector<AnalyticsParameter> parameters = {}) {
  if (!EventController::metricsInitDone) return;
  if (OutsideServices* s = Services()) s->analytics().LogEvent(name, parameters);
}

void SendAttribution(const std::string& name) {
  // The payload is one entry: the event's own name, with no value.
  if (OutsideServices* s = Services()) s->attribution().LogEvent(name, {{name, ""}});
}

// The catalogue's version begins several event names.
std::string Versioned(const char* suffix) {
  return DataParam::createLevel.version + suffix;
}

// A level event: the stem, the zero prefix (remembered) and the level's digits.
void SendLevel(const std::string& name, const char* key, const char* stem, int value) {
  // Returns before touching nameTempParam, so the remembered prefix belongs to a level event that
  // passed this gate.
  if (!EventController::metricsInitDone) return;
  EventController::nameTempParam = EventController::ZeroPrefix(value);
  // Level 7 with the stem "play_level_" gives "play_level_007", level 42 gives "play_level_042"
  // and level 100 gives "play_level_100".
  Send(name, {{key, stem + *EventController::nameTempParam + std::to_string(value)}});
}

// Tells the observer of the call itself, ahead of the readiness and milestone tests, so it also
// hears of events that are then not sent.
void Called(const char* name, const std::string& value) {
  if (EventController::onCall) EventController::onCall(name, value);
}
void Called(const char* name, int value) {
  Called(name, std::to_string(value));
}

bool OneOf(int value, std::initializer_list<int> milestones) {
  for (int m : milestones)
    if (value == m) return true;
  return false;
}

// The text read as a decimal number with "." as the separator, as the whole text. A gap that
// is not a finite, non-negative number of seconds counts as no number.
std::optional<float> ReadGap(const std::string& text) {
  // Needed because strtod reads nothing from an empty text and leaves end at its start, which is
  // also its end; the whole-text test below would then accept it as 0.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // Refuses trailing characters: "2.5" passes, "2.5s" does not.
  if (end != text.c_str() + text.size()) return std::nullopt;
  float gap = static_cast<float>(value);
  // Tested after the narrowing, because a number such as 1e39 fits a double but not a float. This
  // also refuses "nan" and "inf", which strtod accepts.
  if (!std::isfinite(gap) || gap < 0) return std::nullopt;
  return gap;
}

const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}

}  // namespace

// Pads to three digits. Values from 100 up get no prefix, so 1000 is written with its four digits.
std::string EventController::ZeroPrefix(int value) {
  if (value < 10) return "00";
  if (value < 100) return "0";
  return "";
}

void EventController::ResetForLaunch() {
  metricsInitDone = false;
  nameTempParam.reset();
}

void EventController::Configure(const nlohmann::json& values) {
  // Cleared first, so a missing or malformed list leaves no defaults from an earlier
  // configuration.
  remoteDefault.clear();
  auto list = values.find("remoteDefault");
  if (list == values.end()) return;
  if (!list->is_array()) {
    Debug::LogError("=====Configuration EventController.remoteDefault is not a list=====");
    return;
  }
  for (const auto& entry : *list) {
    RemoteDefaultInfo info;
    if (entry.is_object()) {
      Config::Read(entry, "EventController", "key", info.key);
      Config::Read(entry, "EventController", "value", info.value);
    }
    // An entry that is not an object still takes its place in the list, because ApplyRemoteValues
    // finds settings by position and a skipped entry would shift all that follow. If its key is
    // empty, InitRemoteConfig refuses the whole list.
    remoteDefault.push_back(info);
  }
}

// ---- start-up

void EventController::Start() {
  OutsideServices* services = Services();
  if (!services) return;
  AnalyticsService& analytics = services->analytics();
  // The answer may come after this component is gone, so the callback holds a Ref and checks it
  // instead of using this directly.
  Ref<EventController> self = MakeRef(this);
  analytics.CheckDependencies([self, &analytics](DependencyStatus status) {
    EventController* me = self.get();
    if (!me) return;
    if (status != DependencyStatus::Available) {
      Debug::LogError(std::string("=====The analytics service is not available: ") +
                      DependencyStatusName(status) + "=====");
      return;
    }
    // Must be set before InitRemoteConfig, which returns false without it.
    me->app = &analytics;
    // A refused list of defaults therefore also keeps the gated analytics events switched off.
    if (me->InitRemoteConfig()) metricsInitDone = true;
  });
}

bool EventController::InitRemoteConfig() {
  std::vector<std::pair<std::string, std::string>> defaults;
  for (const RemoteDefaultInfo& entry : remoteDefault) {
    // A missing or repeated key ends the start: nothing registered, nothing fetched.
    bool repeated = false;
    // Compares with the keys accepted so far, so the second of two equal keys is the one reported.
    for (auto& [key, value] : defaults) repeated = repeated || key == entry.key;
    if (entry.key.empty() || repeated) {
      Debug::LogError("=====Remote configuration default '" + entry.key +
                      "' is missing or repeated; remote configuration is not started=====");
      // With app empty, FetchDataAsync and FetchComplete return at once.
      app = nullptr;
      return false;
    }
    defaults.emplace_back(entry.key, entry.value);
  }
  if (!app) return false;
  Ref<EventController> self = MakeRef(this);
  // The fetch starts from the callback, so the defaults are registered before remote values are
  // asked for.
  app->remoteConfig().SetDefaults(std::move(defaults), [self] {
    if (EventController* me = self.get()) me->FetchDataAsync();
  });
  return true;
}

void EventController::FetchDataAsync() {
  if (!app) return;
  Ref<EventController> self = MakeRef(this);
  app->remoteConfig().Fetch(0, [self](RemoteConfig::TaskResult task) {
    if (EventController* me = self.get()) me->FetchComplete(task);
  });
}

void EventController::FetchComplete(RemoteConfig::TaskResult fetchTask) {
  if (!app) return;
  RemoteConfig& remote = app->remoteConfig();
  RemoteConfig::FetchInfo info = remote.LastFetchInfo();
  // Only a successful fetch is activated, yet the values are applied in either case; after a
  // failure they are whatever GetValue then returns.
  if (info.status == RemoteConfig::FetchStatus::Success) remote.FetchAndActivate();
  if (fetchTask == RemoteConfig::TaskResult::Completed)
    Debug::LogError("======= fetch complete:" + (remoteDefault.empty()
                                                     ? std::string()
                                                     : remote.GetValue(remoteDefault[0].key)));
  ApplyRemoteValues(remote);
  Debug::LogError(std::string("========= onAppOpen, onMrect, onBanner: ") +
                  TrueFalse(DataParam::onAppOpen) + ",  " + TrueFalse(DataParam::onMrect) + ",  " +
                  TrueFalse(DataParam::onBanner));
}

// The order of remoteDefault is the contract: the entry's position, not its key, decides which
// setting it feeds. A shorter list leaves the remaining settings untouched, so five entries set
// onAppOpen but neither onMrect nor onBanner.
void EventController::ApplyRemoteValues(RemoteConfig& remote) {
  auto value = [&](std::size_t i) { return remote.GetValue(remoteDefault[i].key); };
  // Only the exact text "0" means off; "false" would count as on.
  auto on = [](const std::string& text) { return text != "0"; };
  std::size_t n = remoteDefault.size();
  if (n < 1) return;
  std::optional<float> gap = ReadGap(value(0));
  // An unreadable gap stops everything, so the later settings keep their values too.
  if (!gap) {
    Debug::LogError("=====Remote interstitial gap '" + value(0) +
                    "' is not a number of seconds; no remote value applied=====");
    return;
  }
  DataParam::timeDelayShowAds = *gap;
  if (n < 2) return;
  // Reversed against the other switches: "0" turns this one on.
  DataParam::displayBtnShop = value(1) == "0";
  if (n < 3) return;
  DataParam::test_native_ads = value(2);
  if (n < 4) return;
  DataParam::warningInternetRunTime = on(value(3));
  if (n < 5) return;
  DataParam::onAppOpen = on(value(4));
  if (n < 6) return;
  DataParam::onMrect = on(value(5));
  if (n < 7) return;
  DataParam::onBanner = on(value(6));
}

// ---- analytics events

void EventController::PLAY_LEVEL_EVENT(int value) {
  Called("PLAY_LEVEL_EVENT", value);
  // Has to come before SendAbPlayLevel, which reads the prefix stored here. Level 25 sends
  // "play_level_025" and then "ab_play_level_025".
  SendLevel(Versioned("_play_level_event"), "play_level_para", "play_level_", value);
  SendAbPlayLevel(value);
}

void EventController::AB_PLAY_LEVEL(int value) {
  Called("AB_PLAY_LEVEL", value);
  SendAbPlayLevel(value);
}

// Uses the prefix of the last level event instead of working it out from value, so the matching
// level event should be sent first. Levels other than these four send nothing.
void EventController::SendAbPlayLevel(int value) {
  if (!metricsInitDone || !OneOf(value, {5, 25, 50, 100})) return;
  Send("ab_play_level_" + nameTempParam.value_or("") + std::to_string(value));
}

void EventController::WIN_LEVEL_EVENT(int value) {
  Called("WIN_LEVEL_EVENT", value);
  SendLevel(Versioned("_win_level_event"), "win_level_para", "win_level_", value);
}

void EventController::LOSE_LEVEL_EVENT(int value) {
  Called("LOSE_LEVEL_EVENT", value);
  SendLevel(Versioned("_lose_level_event"), "lose_level_para", "lose_level_", value);
}

// The event name carries no catalogue version, unlike those for playing, winning and losing a
// level.
void EventController::SKIP_LEVEL_NAME(int value) {
  Called("SKIP_LEVEL_NAME", value);
  SendLevel("skip_level_name", "skip_level_para", "skip_level_", value);
}

void EventController::HINT_LEVEL_NAME(int value) {
  Called("HINT_LEVEL_NAME", value);
  SendLevel("hint_level_name", "hint_level_para", "hint_level_", value);
}

void EventController::AB_HINT(int value) {
  Called("AB_HINT", value);
  // Milestones are matched exactly and written without padding, as in "ab_hint_5". A count that
  // jumps from 4 to 6 sends nothing for 5.
  if (OneOf(value, {5, 10, 20})) Send("ab_hint_" + std::to_string(value));
}

void EventController::SUM_INTER_ALL_GAME() {
  Called("SUM_INTER_ALL_GAME", "");
  Send(Versioned("_inter_show_all_game"),
       {{"inter_show_all_game_para", std::string("inter_show_all_game_value")}});
}

void EventController::AB_INTER(int value) {
  Called("AB_INTER", value);
  if (OneOf(value, {5, 15, 30})) Send("ab_inter_show_" + std::to_string(value));
}

void EventController::SUM_VIDEO_SHOW_NAME(const std::string& value) {
  Called("SUM_VIDEO_SHOW_NAME", value);
  // The value is the placement given to ShowVideo, so "skip" is sent as "video_showed_skip".
  Send(Versioned("_video_show_all_game"), {{"video_show_all_game_para", "video_showed_" + value}});
}

void EventController::SUM_OPENADS_ALL_GAME() {
  Called("SUM_OPENADS_ALL_GAME", "");
  Send(Versioned("_sum_app_open"),
       {{"openads_show_all_game_para", std::string("openads_show_all_game_value")}});
}

void EventController::REMOVE_ADS_FUNTION() {
  Called("REMOVE_ADS_FUNTION", "");
  Send("remove_ads_funtion", {{"remove_ads_para", std::string("remove_ads_done")}});
}

void EventController::FLOW_FIRST_OPEN(const std::string& value) {
  Called("FLOW_FIRST_OPEN", value);
  Send("flow_first_open", {{"flow_first_open_para", "flow_" + value}});
}

void EventController::FOLLOW_BUTTON_GAMEPLAY(const std::string& value) {
  Called("FOLLOW_BUTTON_GAMEPLAY", value);
  // The value is joined without a separator: "next" becomes "nextlevel_click". FOLLOW_BUTTON_MAIN
  // does put underscores around its value.
  Send("game_play", {{"game_play_para", value + "level_click"}});
}

void EventController::FOLLOW_BUTTON_MAIN(const std::string& value) {
  Called("FOLLOW_BUTTON_MAIN", value);
  Send("main_click", {{"main_para", "main_" + value + "_click"}});
}

void EventController::MORE_GAME() {
  Called("MORE_GAME", "");
  Send("more_game", {{"more_game_para", std::string("more_game_click")}});
}

// Subscribed directly to the revenue notification of all four formats in AdsController. The first
// argument goes unused because info already names the ad unit.
void EventController::OnAdRevenuePaidEvent(const std::string& /*adUnitId*/, const AdInfo& info) {
  Called("OnAdRevenuePaidEvent", info.networkName + "|" + info.adUnitIdentifier + "|" +
                                     info.adFormat + "|" + std::to_string(info.revenue));
  // Revenue is reported even before the service says it is ready.
  OutsideServices* s = Services();
  if (!s) return;
  s->analytics().LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")},
                                            {"ad_source", info.networkName},
                                            {"ad_unit_name", info.adUnitIdentifier},
                                            {"ad_format", info.adFormat},
                                            {"value", info.revenue},
                                            {"currency", std::string("USD")}});
}

// ---- attribution events

void EventController::AF_INTERS_AD_ELIGIBLE() {
  // AdsController calls this after each interstitial break, so it counts chances to show an ad and
  // not ads shown.
  Called("AF_INTERS_AD_ELIGIBLE", "");
  SendAttribution("af_inters_ad_eligible");
}
void EventController::AF_INTERS_API_CALLED() {
  Called("AF_INTERS_API_CALLED", "");
  SendAttribution("af_inters_api_called");
}
void EventController::AF_INTERS_DISPLAYED() {
  Called("AF_INTERS_DISPLAYED", "");
  SendAttribution("af_inters_displayed");
}
void EventController::AF_VIDEO_AD_ELIGIBLE() {
  Called("AF_VIDEO_AD_ELIGIBLE", "");
  // The method says video but the event says rewarded. The wording also differs from the
  // interstitial events, so one name cannot be derived from the other.
  SendAttribution("af_rewarded_ad_eligible");
}
void EventController::AF_VIDEO_API_CALLED() {
  Called("AF_VIDEO_API_CALLED", "");
  SendAttribution("af_rewarded_api_called");
}
void EventController::AF_VIDEO_DISPLAYED() {
  Called("AF_VIDEO_DISPLAYED", "");
  SendAttribution("af_rewarded_ad_displayed");
}
void EventController::AF_LEVEL_ACHIEVED() {
  Called("AF_LEVEL_ACHIEVED", "");
  SendAttribution("af_level_achieved");
}
void EventController::SHOW_INTER_ATTRIBUTION(int value) {
  Called("SHOW_INTER_ATTRIBUTION", value);
  // The count is part of the event name, so 5 and 10 arrive as two events, "inter_show_5" and
  // "inter_show_10". The caller picks the milestones; nothing is filtered here.
  SendAttribution("inter_show_" + std::to_string(value));
}
void EventController::SHOW_VIDEO_ATTRIBUTION(int value) {
  Called("SHOW_VIDEO_ATTRIBUTION", value);
  SendAttribution("video_show_" + std::to_string(value));
}

}  // namespace wrapple
