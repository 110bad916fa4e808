#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace wrapple {

// What the game knows of the application around it: focus, the network, the screen, and the
// few requests it may make of the platform.
class Application {
 public:
  bool isFocused = true;
  bool isPaused = false;
  int screenWidth = 1080;
  int screenHeight = 2340;
  int targetFrameRate = -1;
  bool multiTouchEnabled = true;
  // The player's preferred locales, most wanted first ("es-ES", "en"), as the backend found
  // them before the first scene; empty when unknown.
  std::vector<std::string> preferredLocales;
  // This game's application identifier in the stores ("com.example.game").
  std::string identifier;
  // The game follows a drag by the pointer's travel, not its place: while this is set during a
  // mouse press, the backend hides the cursor and holds the mouse (relative motion), so the
  // window's edge never stops the drag. When the press ends the cursor comes back at
  // `cursorHome` (screen pixels, origin bottom-left), if the game gave one.
  bool capturePointer = false;
  std::optional<Vector2> cursorHome;

  bool internetReachable() const { return online_; }

  // Opens an http or https address in the player's browser. Anything else is refused and
  // logged; nothing is ever passed to a shell.
  bool OpenURL(const std::string& url);
  static bool IsOpenableUrl(const std::string& url);

  // One medium-impact haptic pulse (a no-op where the device has none).
  void HapticPulse();

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Set by the backend or the runner.
  void SetOnline(bool online);
  void SetOnlineListener(std::function<void(bool)> f) { onlineListener_ = std::move(f); }
  void SetUrlOpener(std::function<bool(const std::string&)> opener) {
    urlOpener_ = std::move(opener);
  }

 private:
  bool online_ = true;
  bool quitRequested_ = false;
  std::function<void(bool)> onlineListener_;
  std::function<bool(const std::string&)> urlOpener_;
};

// Starts the desktop's address opener (xdg-open) without a shell; false when it cannot start.
bool SpawnUrlOpener(const std::string& url);

}  // namespace wrapple
