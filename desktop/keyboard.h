#pragma once

#include <string>

namespace wrapple {

// The engine's name of a key the game uses ("escape", "up", "return"...), from an SDL key
// code; empty for every other key. The window and the scenario runner share this table.
std::string EngineKeyName(int sdlKeycode);
// The same from SDL's name of the key ("Escape", "Up", "Return", "Keypad Enter").
std::string EngineKeyNameFromSdlName(const std::string& sdlName);

}  // namespace wrapple
