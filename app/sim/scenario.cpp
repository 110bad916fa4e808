#include "app/sim/scenario.h"

#include "desktop/keyboard.h"

#include <algorithm>
#include <set>

namespace wrapple {

namespace {
const std::set<std::string> kActions = {"focus",      "online",    "clock",   "quit", "dump",
                                        "press",      "move",      "release", "drag", "tap",
                                        "screenshot", "type_text", "key"};
const std::set<std::string> kDumps = {"state", "rope"};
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
