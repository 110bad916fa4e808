#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace wrapple {

// Configuration values of scene objects, by component name: content/config/<Name>.json holds
// the object for component <Name>; a run may lay overrides on top (the runner's "config").
class Config {
 public:
  // Reads every <Name>.json under <root>/config, later roots first so that earlier ones win.
  void Load(const std::vector<std::string>& contentRoots);
  // Takes one component's file text; false (and a log line naming `fileName`) when it is not a
  // JSON object within the limits of outside input.
  bool LoadText(const std::string& component, std::string_view text, const std::string& fileName);
  // Member-wise override of the named components' values.
  void Merge(const nlohmann::json& overrides);

  // The component's values; an empty object when there are none.
  const nlohmann::json& Get(const std::string& component) const;

  // Reads one member into `out` when present and of a fitting type; a wrong type is logged and
  // leaves `out` as it was.
  template <class T>
  static void Read(const nlohmann::json& values, const std::string& component,
                   const std::string& member, T& out);

 private:
  static void ReportBadValue(const std::string& component, const std::string& member);
  nlohmann::json values_ = nlohmann::json::object();
};

template <class T>
void Config::Read(const nlohmann::json& values, const std::string& component,
                  const std::string& member, T& out) {
  auto it = values.find(member);
  if (it == values.end()) return;
  bool fits = false;
  if constexpr (std::is_same_v<T, bool>) {
    fits = it->is_boolean();
  } else if constexpr (std::is_integral_v<T>) {
    fits = it->is_number_integer();
  } else if constexpr (std::is_floating_point_v<T>) {
    fits = it->is_number();
  } else if constexpr (std::is_same_v<T, std::string>) {
    fits = it->is_string();
  } else {
    fits = true;
  }
  if (!fits) {
    ReportBadValue(component, member);
    return;
  }
  try {
    out = it->template get<T>();
  } catch (const nlohmann::json::exception&) {
    ReportBadValue(component, member);
  }
}

}  // namespace wrapple
