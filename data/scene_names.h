#pragma once

namespace wrapple {

// The game's scenes by name: start-up (its loading screen leads to the menu), the main menu
// and the game scene.
inline constexpr const char* kStartupScene = "Startup";
inline constexpr const char* kMenuScene = "Taptoplay";
inline constexpr const char* kGameScene = "Mode1";

}  // namespace wrapple
