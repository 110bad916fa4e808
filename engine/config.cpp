/*
 * Keeps one JSON object of members per component name, filled from files and then from overrides.
 * Load walks the roots and hands each file to LoadText, which parses and checks it and passes it
 * to Merge, where members are written into values_. Later merges win member by member, so the
 * order of calls decides what Get returns.
 */
#include "engine/config.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/check.h"
#include "engine/json_input.h"
#include "engine/log.h"

namespace wrapple {

void Config::Load(const std::vector<std::string>& contentRoots) {
  // Starting from empty drops earlier overrides, so Merge them after Load.
  values_ = nlohmann::json::object();
  // With roots {A, B}, B's {x:1, y:2} goes in first and A's {x:5} second, leaving x 5 and y 2.
  for (auto root = contentRoots.rbegin(); root != contentRoots.rend(); ++root) {
    std::filesystem::path dir = std::filesystem::path(*root) / "config";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      LoadText(entry.path().stem().string(), text.str(), entry.path().string());
    }
  }
}

bool Config::LoadText(const std::string& component, std::string_view text,
                      const std::string& fileName) {
  std::string error;
  auto parsed = ParseJsonInput(text, {}, error);
  WRAPPLE_BAD_DATA_IF(
      !parsed, Error,
      "Configuration file " + fileName + " cannot be used (" + error + "); its values are ignored",
      false);
  WRAPPLE_BAD_DATA_IF(
      !parsed->is_object(), Error,
      "Configuration file " + fileName + " is not a JSON object; its values are ignored", false);
  Merge({{component, std::move(*parsed)}});
  return true;
}

void Config::Merge(const nlohmann::json& overrides) {
  if (!overrides.is_object()) return;
  for (auto& [component, values] : overrides.items()) {
    if (!values.is_object()) continue;
    auto& target = values_[component];
    // operator[] makes a null entry for a new component; it must be an object before members are
    // set.
    if (!target.is_object()) target = nlohmann::json::object();
    for (auto& [member, value] : values.items()) target[member] = value;
  }
}

const nlohmann::json& Config::Get(const std::string& component) const {
  // Static, so the returned reference outlives the call.
  static const nlohmann::json kEmpty = nlohmann::json::object();
  auto it = values_.find(component);
  return it == values_.end() ? kEmpty : *it;
}

void Config::ReportBadValue(const std::string& component, const std::string& member) {
  Debug::LogWarning("Configuration " + component + "." + member +
                    " has the wrong type; the built-in value is kept");
}

}  // namespace wrapple
