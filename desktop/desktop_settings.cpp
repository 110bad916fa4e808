/*
 * Loads and saves the window's place as JSON. Load starts from the defaults and overwrites just
 * the parts that pass their checks, so a damaged file still gives usable settings. Save leaves out
 * a position or size that is not set, and Load takes such a gap as the default without a warning.
 */
#include "desktop/desktop_settings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace wrapple {

namespace {

// Far larger than any screen, small enough that sums of them never overflow.
constexpr int kLargestCoordinate = 1 << 20;

// Compares as long long before narrowing, so 5000000000 is refused instead of wrapping. A fraction
// such as 450.0 is refused too, and `out` is untouched on failure.
bool ReadInt(const nlohmann::json& j, const char* member, int low, int& out) {
  auto it = j.find(member);
  if (it == j.end() || !it->is_number_integer()) return false;
  auto v = it->get<long long>();
  if (v < low || v > kLargestCoordinate) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

DesktopSettings DesktopSettings::Load(const std::string& path, std::string& warning) {
  DesktopSettings settings;
  std::ifstream in(path, std::ios::binary);
  if (!in) return settings;  // a first run
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions off, bad syntax comes back as a discarded value.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    warning = path + " is not a JSON object; the window starts at its default place";
    return settings;
  }
  auto window = j.find("window");
  if (window == j.end()) return settings;
  if (!window->is_object()) {
    warning = path + ": \"window\" is not an object; the window starts at its default place";
    return settings;
  }
  int x = 0, y = 0, width = 0, height = 0;
  // Both coordinates must be readable, as one alone cannot place the window. The size below
  // follows the same rule.
  if (ReadInt(*window, "x", -kLargestCoordinate, x) &&
      ReadInt(*window, "y", -kLargestCoordinate, y)) {
    settings.window.x = x;
    settings.window.y = y;
  } else if (window->contains("x") || window->contains("y")) {
    warning = path + ": the window's x and y are not whole numbers; it starts centred";
  }
  if (ReadInt(*window, "width", 1, width) && ReadInt(*window, "height", 1, height)) {
    settings.window.width = width;
    settings.window.height = height;
  } else if (window->contains("width") || window->contains("height")) {
    warning = path + ": the window's width and height are not sizes; it starts at its default size";
  }
  if (auto full = window->find("fullscreen"); full != window->end() && full->is_boolean())
    settings.window.fullscreen = full->get<bool>();
  return settings;
}

bool DesktopSettings::Save(const std::string& path, std::string& error) const {
  nlohmann::ordered_json placement = nlohmann::ordered_json::object();
  if (window.x && window.y) {
    placement["x"] = *window.x;
    placement["y"] = *window.y;
  }
  if (window.width > 0 && window.height > 0) {
    placement["width"] = window.width;
    placement["height"] = window.height;
  }
  placement["fullscreen"] = window.fullscreen;
  nlohmann::ordered_json j = {{"window", placement}};

  const std::string aside = path + ".new";
  {
    // The inner scope closes the file before the rename, which Windows can refuse for an open
    // file. A failed open also shows up at the flush.
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out << j.dump(2) << '\n';
    if (!out.flush()) {
      error = "cannot write " + aside;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(aside, path, ec);
  if (ec) {
    // The message is built first because the remove below overwrites ec. The old settings file is
    // still in place here.
    error = "cannot replace " + path + ": " + ec.message();
    std::filesystem::remove(aside, ec);
    return false;
  }
  return true;
}

}  // namespace wrapple
