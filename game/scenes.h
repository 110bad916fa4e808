#pragma once

#include <string>

namespace wrapple {

class Engine;
class Transform;

// The start-up scene's name; it leads to the main menu.
inline constexpr const char* kStartupScene = "Startup";
inline constexpr const char* kMenuScene = "Taptoplay";
inline constexpr const char* kGameScene = "Mode1";

// Registers every scene of the game with the engine.
void RegisterScenes(Engine& engine);

// A full-screen loading screen towards `target`, as each scene that leads elsewhere holds.
class LoadingPanel;
LoadingPanel* BuildLoadingPanel(Engine& engine, Transform* parent, const std::string& target);

// Resets the values that live for one run of the process (a fresh launch).
void ResetProcessStatics();

}  // namespace wrapple
