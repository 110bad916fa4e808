#include "app/sim/scenario.h"

#include "desktop/keyboard.h"

#include <algorithm>
#include <set>

namespace wrapple {

namespace {
const std::set<std::string> kActions = {"focus", "pause",  "online",     "clock",     "quit",
                                        "dump",  "press",  "move",       "release",   "drag",
                                        "tap",   "scroll", "screenshot", "type_text", "key"};
const std::set<std::string> kDumps = {"state", "rope", "objects"};

// "services": {"analytics": {"status": "available"|"missing"},
//              "remote": {"values": {KEY: "TEXT"...} | null, "fail": bool},
//              "consent": {"required": bool, "error": null|"TEXT", "form_error": null|"TEXT",
//                          "answer": "accepted"|"declined"|null}}
std::string CheckServices(const nlohmann::json& services) {
  if (!services.is_object()) return "services is not an object";
  if (services.contains("analytics")) {
    const auto& a = services["analytics"];
    if (!a.is_object()) return "services.analytics is not an object";
    if (a.contains("status") && a["status"] != "available" && a["status"] != "missing")
      return "services.analytics.status is neither \"available\" nor \"missing\"";
  }
  if (services.contains("remote")) {
    const auto& r = services["remote"];
    if (!r.is_object()) return "services.remote is not an object";
    if (r.contains("fail") && !r["fail"].is_boolean())
      return "services.remote.fail is not true or false";
    if (r.contains("values") && !r["values"].is_null()) {
      if (!r["values"].is_object()) return "services.remote.values is neither an object nor null";
      for (auto& [key, value] : r["values"].items())
        if (!value.is_string()) return "services.remote.values." + key + " is not a text";
    }
  }
  if (services.contains("consent")) {
    const auto& c = services["consent"];
    if (!c.is_object()) return "services.consent is not an object";
    for (auto& [key, value] : c.items()) {
      if (key == "required") {
        if (!value.is_boolean()) return "services.consent.required is not true or false";
      } else if (key == "error" || key == "form_error") {
        if (!value.is_null() && !value.is_string())
          return "services.consent." + key + " is neither a text nor null";
      } else if (key == "answer") {
        if (!value.is_null() && value != "accepted" && value != "declined")
          return "services.consent.answer is neither \"accepted\", \"declined\" nor null";
      } else {
        return "services.consent has no member \"" + key + "\"";
      }
    }
  }
  return "";
}

const std::set<std::string> kAdFormats = {"banner", "interstitial", "rewarded", "mrec", "app_open"};
const std::set<std::string> kDataParams = {"timeDelayShowAds", "onBanner", "onMrect", "onAppOpen"};

// An object whose members are all among `known`; the first stranger is named in `error`.
bool OnlyKnownMembers(const nlohmann::json& value, const char* what,
                      const std::set<std::string>& known, std::string& error) {
  if (!value.is_object()) {
    error = std::string("\"") + what + "\" is not an object";
    return false;
  }
  for (auto& [key, member] : value.items())
    if (!known.count(key)) {
      error = std::string("\"") + what + "\" has no member \"" + key + "\"";
      return false;
    }
  return true;
}
}  // namespace

std::optional<Scenario> ParseScenario(const nlohmann::json& json, std::string& error) {
  if (!json.is_object()) {
    error = "a scenario is a JSON object";
    return std::nullopt;
  }
  Scenario s;
  try {
    if (json.contains("seed")) s.seed = json.at("seed").get<std::uint64_t>();
    if (json.contains("screen")) {
      const auto& screen = json.at("screen");
      s.screenWidth = screen.at(0).get<int>();
      s.screenHeight = screen.at(1).get<int>();
      if (s.screenWidth <= 0 || s.screenHeight <= 0) throw std::invalid_argument("screen");
    }
    if (json.contains("online")) s.online = json.at("online").get<bool>();
    if (json.contains("locales")) s.locales = json.at("locales").get<std::vector<std::string>>();
    if (json.contains("net_delay"))
      for (auto& [prefix, delay] : json.at("net_delay").items())
        s.netDelay.emplace_back(prefix, delay.get<double>());
    if (json.contains("config")) {
      s.config = json.at("config");
      if (!s.config.is_object()) throw std::invalid_argument("config");
    }
    if (json.contains("store"))
      for (auto& [key, value] : json.at("store").items())
        s.store.emplace_back(key, value.get<std::string>());
    if (json.contains("start")) s.start = json.at("start").get<std::string>();
    if (json.contains("services")) {
      s.services = json.at("services");
      if (std::string why = CheckServices(s.services); !why.empty()) {
        error = why;
        return std::nullopt;
      }
    }
    if (json.contains("ads")) {
      s.ads = json.at("ads");
      if (!OnlyKnownMembers(s.ads, "ads", kAdFormats, error)) return std::nullopt;
      for (auto& [format, settings] : s.ads.items())
        if (!settings.is_object()) {
          error = "\"ads\": the settings of \"" + format + "\" are not an object";
          return std::nullopt;
        }
    }
    if (json.contains("dataParam")) {
      s.dataParam = json.at("dataParam");
      if (!OnlyKnownMembers(s.dataParam, "dataParam", kDataParams, error)) return std::nullopt;
    }
    if (json.contains("until")) s.until = json.at("until").get<double>();
    if (json.contains("steps")) {
      for (const auto& step : json.at("steps")) {
        Scenario::Step parsed;
        parsed.at = step.at("at").get<double>();
        parsed.action = step;
        parsed.action.erase("at");
        auto known = std::find_if(parsed.action.items().begin(), parsed.action.items().end(),
                                  [](const auto& item) { return kActions.count(item.key()); });
        if (known == parsed.action.items().end()) {
          error = "step at " + std::to_string(parsed.at) + " has no known action: " + step.dump();
          return std::nullopt;
        }
        if (parsed.action.contains("pause") && !parsed.action.at("pause").is_boolean()) {
          error = "step at " + std::to_string(parsed.at) + ": pause is not true or false";
          return std::nullopt;
        }
        if (parsed.action.contains("dump") &&
            !kDumps.count(parsed.action.at("dump").get<std::string>())) {
          error = "unknown dump " + parsed.action.at("dump").dump();
          return std::nullopt;
        }
        if (parsed.action.contains("key")) {
          const std::string key = parsed.action.at("key").get<std::string>();
          std::string name = EngineKeyNameFromSdlName(key);
          if (name.empty()) {
            error = "step at " + std::to_string(parsed.at) + " presses '" + key +
                    "', which is not an SDL name of a key the game uses";
            return std::nullopt;
          }
          parsed.action["engineKey"] = name;
        }
        s.steps.push_back(std::move(parsed));
      }
    }
  } catch (const std::exception& e) {
    error = std::string("malformed scenario: ") + e.what();
    return std::nullopt;
  }
  std::stable_sort(s.steps.begin(), s.steps.end(),
                   [](const Scenario::Step& a, const Scenario::Step& b) { return a.at < b.at; });
  return s;
}

}  // namespace wrapple
