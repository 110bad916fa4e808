#pragma once

namespace wrapple {

class Engine;
class MenuController;
class Transform;

// The main menu's screen under `canvas`: backdrop, title, progress label, play, the round
// buttons for the level grid, settings and remove-ads, the hidden unlock, and the container
// the menu's popups go in. The loading panel is the caller's to add above it.
MenuController& BuildMenuScreen(Engine& engine, Transform& canvas);

}  // namespace wrapple
