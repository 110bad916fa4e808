#pragma once

#include <string>

#include "desktop/desktop_window.h"

namespace wrapple {

// What the desktop program remembers for itself, in a small JSON file beside the store (the
// store's keys are the game's): for now the window's place.
//   {"window": {"x": 100, "y": 80, "width": 450, "height": 975, "fullscreen": false}}
struct DesktopSettings {
  WindowPlacement window;

  // A missing file gives the defaults; an unreadable one, or unreadable values, the defaults
  // for what cannot be read and the reason in `warning`.
  static DesktopSettings Load(const std::string& path, std::string& warning);
  // Replaces the file whole (written aside, then renamed); false with the reason in `error`.
  bool Save(const std::string& path, std::string& error) const;
};

}  // namespace wrapple
