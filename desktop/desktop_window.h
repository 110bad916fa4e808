#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wrapple {

class Engine;

// Where a window is and how large, as the player left it: kept between runs.
struct WindowPlacement {
  std::optional<int> x, y;  // none: centred
  int width = 0;            // 0: the phone-shaped default
  int height = 0;
  bool fullscreen = false;
};

struct DesktopWindowOptions {
  std::string title = "Wrapple";
  int width = 450;  // a phone-like portrait window
  int height = 975;
  std::optional<int> x, y;  // none, or off every screen: centred
  bool fullscreen = false;
  // Shrink the size to the screen (see FittedTo); a size the player chose is kept as it is.
  bool fitToScreen = true;

  // The options of a remembered placement; an unknown size keeps the default.
  DesktopWindowOptions PlacedAt(const WindowPlacement& placement) const;

  // The size scaled down, in its own shape, until it fits 90 % of the screen's usable area
  // (a laptop screen is often shorter than a phone window); unknown areas change nothing.
  DesktopWindowOptions FittedTo(int usableWidth, int usableHeight) const;
};

// The game in an SDL2 window: feeds the engine real frame times and window events, and shows
// what it draws. Closing the window counts as losing focus, so progress is saved first. Keys
// the game uses go to the engine by name (Escape is the game's back button, not a way out);
// F11 and Alt+Enter switch full screen; the keyboard's focus is drawn as a ring.
class DesktopWindow {
 public:
  explicit DesktopWindow(DesktopWindowOptions options = {});
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  // A folder where the player's data may be kept.
  static std::string DataFolder();
  // The system's preferred locales, most wanted first ("es-ES", "en"); empty when unknown.
  static std::vector<std::string> PreferredLocales();

  // Where the window is now, in its windowed state (the size it goes back to from full
  // screen), and whether it is full screen.
  WindowPlacement placement() const;
  bool fullscreen() const;
  // F11 and Alt+Enter do this.
  void ToggleFullscreen();

  // Runs until the window closes or the game quits, saving first either way. While the window
  // is minimised the game's clock stands still and `onMinimised(true)` lets the sound pause too.
  // Minimised or behind another window the game is paused (in the background, as a phone app
  // with another app in front); restored and in front again it returns to the foreground.
  void Run(Engine& engine, std::function<void(bool minimised)> onMinimised = {});
  // Called once, right after the first frame is on the screen (start-up timings).
  std::function<void()> onFirstFrame;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace wrapple
