/*
 * Checks the JSON of a scenario and turns it into a Scenario, stopping at the first thing wrong
 * with a message in `error`. ParseScenario reads the top-level members one after another and keeps
 * the default of a missing one. CheckMember judges the members of each step and CheckServices the
 * services, since the run later reads them with typed gets that throw on a wrong type. Steps leave
 * here sorted by time, and those that press a key carry the engine's name for it as well.
 */
#include "app/sim/scenario.h"

#include "desktop/keyboard.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace wrapple {

namespace {
// A step needs at least one of these. Members such as "by", "seconds", "space" and "arg" only
// adjust an action and do not make a step by themselves.
const std::set<std::string> kActions = {"focus", "pause",  "online",     "clock",     "quit",
                                        "dump",  "press",  "move",       "release",   "drag",
                                        "tap",   "scroll", "screenshot", "type_text", "key"};
const std::set<std::string> kDumps = {"state", "rope", "objects"};

// Past these a scenario asks for more than a run can give: a screen picture the size of the
// memory, or a drag of billions of frames.
constexpr int kMaxScreenPixels = 16384;
// PointerScript::Drag queues a move for each frame up front, so an hour at 60 frames a second is
// already 216000 events.
constexpr double kMaxDragSeconds = 3600;

// The type is tested first because get<double>() throws on anything that is not a number.
bool IsFinite(const nlohmann::json& j) {
  return j.is_number() && std::isfinite(j.get<double>());
}

// Coordinates are read as float when the step runs, and converting a double beyond float's range
// is undefined, so such a point is refused here.
bool IsPoint(const nlohmann::json& j) {
  return j.is_array() && j.size() == 2 && IsFinite(j[0]) && IsFinite(j[1]) &&
         std::abs(j[0].get<double>()) <= std::numeric_limits<float>::max() &&
         std::abs(j[1].get<double>()) <= std::numeric_limits<float>::max();
}

// A picture's name is a relative path inside the pictures folder.
bool IsInsideName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  std::size_t start = 0;
  // `<=` also visits an empty last part, as after the slash in "a/". The last part sets end to the
  // size, start then becomes size + 1 and the loop ends.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    // Only a part that is exactly ".." is refused: "a/../b" fails, while "a..b" and "..." pass.
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  // A zero byte would cut the path short wherever it is handed on as a C string.
  return name.find('\0') == std::string::npos;
}

// Why a step's member cannot be used, or empty.
std::string CheckMember(const std::string& name, const nlohmann::json& v) {
  if (name == "focus" || name == "pause" || name == "online" || name == "release" || name == "quit")
    return v.is_boolean() ? "" : "must be true or false";
  if (name == "clock") return IsFinite(v) ? "" : "must be a number of seconds";
  if (name == "dump")
    return v.is_string() && kDumps.count(v.get<std::string>())
               ? ""
               : "must be \"state\", \"rope\" or \"objects\"";
  if (name == "press" || name == "move" || name == "scroll")
    return IsPoint(v) ? "" : "must be a point [x, y]";
  // Bounded like a coordinate, because the scroll step reads it as a float.
  if (name == "by")
    return IsFinite(v) && std::abs(v.get<double>()) <= std::numeric_limits<float>::max()
               ? ""
               : "must be a number";
  if (name == "drag") {
    if (!v.is_array() || v.empty()) return "must be a list of points [x, y]";
    for (const auto& p : v)
      if (!IsPoint(p)) return "must be a list of points [x, y]";
    return "";
  }
  if (name == "seconds")
    return IsFinite(v) && v.get<double>() >= 0 && v.get<double>() <= kMaxDragSeconds
               ? ""
               : "must be a number of seconds from 0 to " +
                     std::to_string(static_cast<int>(kMaxDragSeconds));
  // Comparing a JSON value with a text is simply false for another type, so no is_string() test is
  // needed first.
  if (name == "space")
    return v == "world" || v == "screen" ? "" : "must be \"world\" or \"screen\"";
  if (name == "tap" || name == "arg" || name == "type_text" || name == "key")
    return v.is_string() ? "" : "must be a text";
  if (name == "screenshot")
    return v.is_string() && IsInsideName(v.get<std::string>())
               ? ""
               : "must be a file name inside the pictures folder";
  // A name not handled above passes. That is how the "names" of a dump gets through; DumpObjects
  // checks for itself that it is a list.
  return "";
}

// "services": {"analytics": {"status": "available"|"missing"},
//              "remote": {"values": {KEY: "TEXT"...} | null, "fail": bool},
//              "consent": {"required": bool, "error": null|"TEXT", "form_error": null|"TEXT",
//                          "answer": "accepted"|"declined"|null}}
std::string CheckServices(const nlohmann::json& services) {
  // Every section may be left out, and the first problem found is the one returned. The object
  // test has to come before contains() and operator[], which do not work on other JSON types as
  // they do on an object.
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
    // Null is let through as a value of its own beside an object of texts, so it has to be ruled
    // out before the members are walked.
    if (r.contains("values") && !r["values"].is_null()) {
      if (!r["values"].is_object()) return "services.remote.values is neither an object nor null";
      for (auto& [key, value] : r["values"].items())
        if (!value.is_string()) return "services.remote.values." + key + " is not a text";
    }
  }
  if (services.contains("consent")) {
    const auto& c = services["consent"];
    if (!c.is_object()) return "services.consent is not an object";
    // Walks the members that are present rather than asking for each by name, so a misspelt one is
    // reported by the last branch.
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
std::string Quoted(const std::string& name) {
  return "\"" + name + "\"";
}

}  // namespace

std::optional<Scenario> ParseScenario(const nlohmann::json& json, std::string& error) {
  if (!json.is_object()) {
    error = "a scenario is a JSON object";
    return std::nullopt;
  }
  // Returns std::nullopt itself, which converts to ParseScenario's result, so a failed check fills
  // `error` and leaves in one statement.
  auto bad = [&](const std::string& name, const std::string& why) {
    error = Quoted(name) + " " + why;
    return std::nullopt;
  };
  Scenario s;
  if (auto it = json.find("seed"); it != json.end()) {
    // The parser stores a non-negative whole number as unsigned, while JSON built in code from an
    // int is signed; both are taken. Testing for unsigned first keeps seeds above the signed
    // 64-bit maximum usable. 1.0 is a floating number and is refused.
    const bool whole =
        it->is_number_unsigned() || (it->is_number_integer() && it->get<std::int64_t>() >= 0);
    if (!whole) return bad("seed", "must be a whole number from 0");
    s.seed = it->get<std::uint64_t>();
  }
  if (auto it = json.find("screen"); it != json.end()) {
    // Compared as 64 bits, so an oversized number is refused instead of being cut down to an int
    // that might fit. Within these bounds get<int>() below is exact.
    auto side = [](const nlohmann::json& v) {
      return v.is_number_integer() && v.get<std::int64_t>() >= 1 &&
             v.get<std::int64_t>() <= kMaxScreenPixels;
    };
    if (!it->is_array() || it->size() != 2 || !side((*it)[0]) || !side((*it)[1]))
      return bad("screen", "must be [width, height] in whole pixels from 1 to " +
                               std::to_string(kMaxScreenPixels));
    s.screenWidth = (*it)[0].get<int>();
    s.screenHeight = (*it)[1].get<int>();
  }
  if (auto it = json.find("online"); it != json.end()) {
    if (!it->is_boolean()) return bad("online", "must be true or false");
    s.online = it->get<bool>();
  }
  if (auto it = json.find("locales"); it != json.end()) {
    if (!it->is_array()) return bad("locales", "must be a list of locale names");
    for (const auto& locale : *it) {
      if (!locale.is_string()) return bad("locales", "must be a list of locale names");
      s.locales.push_back(locale.get<std::string>());
    }
  }
  if (auto it = json.find("net_delay"); it != json.end()) {
    if (!it->is_object()) return bad("net_delay", "must map address prefixes to seconds");
    // nlohmann::json keeps members sorted by key, so the prefixes are stored in that order and not
    // in the order of the file.
    for (auto& [prefix, delay] : it->items()) {
      if (!IsFinite(delay) || delay.get<double>() < 0)
        return bad("net_delay", "must map address prefixes to seconds (" + Quoted(prefix) + ")");
      s.netDelay.emplace_back(prefix, delay.get<double>());
    }
  }
  if (auto it = json.find("config"); it != json.end()) {
    if (!it->is_object()) return bad("config", "must be an object of components");
    s.config = *it;
  }
  if (auto it = json.find("store"); it != json.end()) {
    if (!it->is_object()) return bad("store", "must map keys to texts");
    for (auto& [key, value] : it->items()) {
      if (!value.is_string()) return bad("store", "must map keys to texts (" + Quoted(key) + ")");
      s.store.emplace_back(key, value.get<std::string>());
    }
  }
  if (auto it = json.find("start"); it != json.end()) {
    if (!it->is_string()) return bad("start", "must be a scene name");
    s.start = it->get<std::string>();
  }
  if (auto it = json.find("cards"); it != json.end()) {
    if (!it->is_boolean()) return bad("cards", "must be true or false");
    s.cards = it->get<bool>();
  }
  if (auto it = json.find("services"); it != json.end()) {
    s.services = *it;
    // The message already names the full path of the member, so it goes into `error` as it is and
    // not through bad().
    if (std::string why = CheckServices(s.services); !why.empty()) {
      error = why;
      return std::nullopt;
    }
  }
  if (auto it = json.find("ads"); it != json.end()) {
    s.ads = *it;
    if (!OnlyKnownMembers(s.ads, "ads", kAdFormats, error)) return std::nullopt;
    for (auto& [format, settings] : s.ads.items())
      if (!settings.is_object()) {
        error = "\"ads\": the settings of \"" + format + "\" are not an object";
        return std::nullopt;
      }
  }
  if (auto it = json.find("dataParam"); it != json.end()) {
    // Only the member names are checked here; the values are passed on as they were written.
    s.dataParam = *it;
    if (!OnlyKnownMembers(s.dataParam, "dataParam", kDataParams, error)) return std::nullopt;
  }
  if (auto it = json.find("until"); it != json.end()) {
    if (!IsFinite(*it) || it->get<double>() < 0) return bad("until", "must be a number of seconds");
    s.until = it->get<double>();
  }
  if (auto it = json.find("steps"); it != json.end()) {
    if (!it->is_array()) return bad("steps", "must be a list of steps");
    for (std::size_t i = 0; i < it->size(); ++i) {
      const auto& step = (*it)[i];
      const std::string where = "step " + std::to_string(i + 1);
      if (!step.is_object()) {
        error = where + " is not an object";
        return std::nullopt;
      }
      auto at = step.find("at");
      if (at == step.end() || !IsFinite(*at) || at->get<double>() < 0) {
        error = where + ": \"at\" must be a number of seconds from 0";
        return std::nullopt;
      }
      Scenario::Step parsed;
      parsed.at = at->get<double>();
      parsed.action = step;
      // The time lives in parsed.at from here on. Left in the action, "at" would be walked below
      // as one more member.
      parsed.action.erase("at");
      const std::string named = where + " (at " + std::to_string(parsed.at) + ")";
      // One known action among the members is enough, so a step may combine several, such as
      // "press" with "space", or "tap" with "screenshot".
      bool known = false;
      for (auto& [name, value] : parsed.action.items()) {
        known = known || kActions.count(name) > 0;
        std::string why = CheckMember(name, value);
        if (!why.empty()) {
          error = named + ": " + Quoted(name) + " " + why;
          return std::nullopt;
        }
      }
      if (!known) {
        // With the default error handler dump() throws on text that is not UTF-8, which would
        // replace this message with an exception.
        error = named + " has no known action: " +
                step.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return std::nullopt;
      }
      if (parsed.action.contains("key")) {
        // The loop above has already made sure that "key" is a text, so get<std::string>() cannot
        // throw here.
        const std::string key = parsed.action.at("key").get<std::string>();
        std::string engineKey = EngineKeyNameFromSdlName(key);
        if (engineKey.empty()) {
          error = named + " presses '" + key + "', which is not an SDL name of a key the game uses";
          return std::nullopt;
        }
        // Stored beside "key" for SimRun::Step, which passes this name to the engine. The
        // assignment replaces an "engineKey" the file may have given.
        parsed.action["engineKey"] = engineKey;
      }
      s.steps.push_back(std::move(parsed));
    }
  }
  // The run walks the list once with an index, so a step out of order would be held up behind a
  // later one. The stable sort keeps steps of equal time as written: times 2, 1, 1 become the
  // second, the third, then the first.
  std::stable_sort(s.steps.begin(), s.steps.end(),
                   [](const Scenario::Step& a, const Scenario::Step& b) { return a.at < b.at; });
  return s;
}

}  // namespace wrapple
