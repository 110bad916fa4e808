#pragma once

#include <functional>
#include <memory>
#include <string>

namespace wrapple {

class Engine;

struct DesktopWindowOptions {
  std::string title = "Wrapple";
  int width = 450;  // a phone-like portrait window
  int height = 975;

  // The size scaled down, in its own shape, until it fits 90 % of the screen's usable area
  // (a laptop screen is often shorter than a phone window); unknown areas change nothing.
  DesktopWindowOptions FittedTo(int usableWidth, int usableHeight) const;
};

// The game in an SDL2 window: feeds the engine real frame times and window events, and shows
// what it draws. Closing the window counts as losing focus, so progress is saved first.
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

  // Runs until the window closes or the game quits, saving first either way. While the window
  // is minimised the game's clock stands still and `onMinimised(true)` lets the sound pause too.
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
