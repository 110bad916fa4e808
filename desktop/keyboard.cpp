#include "desktop/keyboard.h"

#include <SDL.h>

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

std::string EngineKeyNameFromSdlName(const std::string& sdlName) {
  SDL_Keycode code = SDL_GetKeyFromName(sdlName.c_str());
  return code == SDLK_UNKNOWN ? "" : EngineKeyName(code);
}

}  // namespace wrapple
