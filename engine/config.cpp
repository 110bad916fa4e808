#include "engine/config.h"

#include <filesystem>
#include <fstream>

#include "engine/log.h"

namespace wrapple {

void Config::Load(const std::vector<std::string>& contentRoots) {
  values_ = nlohmann::json::object();
  for (auto root = contentRoots.rbegin(); root != contentRoots.rend(); ++root) {
    std::filesystem::path dir = std::filesystem::path(*root) / "config";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
      if (parsed.is_discarded() || !parsed.is_object()) {
        Debug::LogError("Configuration file " + entry.path().string() +
                        " is not a JSON object; its values are ignored");
        continue;
      }
      Merge({{entry.path().stem().string(), parsed}});
    }
  }
}

void Config::Merge(const nlohmann::json& overrides) {
  if (!overrides.is_object()) return;
  for (auto& [component, values] : overrides.items()) {
    if (!values.is_object()) continue;
    auto& target = values_[component];
    if (!target.is_object()) target = nlohmann::json::object();
    for (auto& [member, value] : values.items()) target[member] = value;
  }
}

const nlohmann::json& Config::Get(const std::string& component) const {
  static const nlohmann::json kEmpty = nlohmann::json::object();
  auto it = values_.find(component);
  return it == values_.end() ? kEmpty : *it;
}

void Config::ReportBadValue(const std::string& component, const std::string& member) {
  Debug::LogWarning("Configuration " + component + "." + member +
                    " has the wrong type; the built-in value is kept");
}

}  // namespace wrapple
