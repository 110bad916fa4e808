#include "desktop/keyboard.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace wrapple {

std::string EngineKeyName(int sdlKeycode) {
  switch (sdlKeycode) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back button, where SDL runs on one
      return "escape";
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_TAB:
      return "tab";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "return";
    case SDLK_SPACE:
      return "space";
    case SDLK_BACKSPACE:
      return "backspace";
    default:
      return "";
  }
}

// SDL's names of the keys the game uses, as SDL_GetKeyFromName reads them: a name of one byte is
// that key's own character, a longer one a scancode's name in any case. Kept as text so that the
// headless runner reads key names without loading SDL.
std::string EngineKeyNameFromSdlName(const std::string& sdlName) {
  if (sdlName.size() == 1) return EngineKeyName(static_cast<unsigned char>(sdlName[0]));
  static constexpr std::pair<std::string_view, SDL_Keycode> kNames[] = {
      {"Escape", SDLK_ESCAPE}, {"AC Back", SDLK_AC_BACK},     {"Up", SDLK_UP},
      {"Down", SDLK_DOWN},     {"Left", SDLK_LEFT},           {"Right", SDLK_RIGHT},
      {"Tab", SDLK_TAB},       {"Return", SDLK_RETURN},       {"Keypad Enter", SDLK_KP_ENTER},
      {"Space", SDLK_SPACE},   {"Backspace", SDLK_BACKSPACE},
  };
  auto sameLetters = [](std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      };
      return lower(x) == lower(y);
    });
  };
  for (const auto& [name, code] : kNames)
    if (sameLetters(name, sdlName)) return EngineKeyName(code);
  return "";
}

}  // namespace wrapple
