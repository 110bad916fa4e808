#pragma once

#include <SDL.h>

#include <string>

#include "desktop/font_cache.h"
#include "engine/log.h"

namespace wrapple {

// A picture the tools draw: an offscreen surface with a software renderer over it.
class Sheet {
 public:
  Sheet(int width, int height, SDL_Color background);
  ~Sheet();
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  bool ok() const { return renderer_ != nullptr; }

  void Fill(SDL_Rect r, SDL_Color c);
  // A PNG file scaled into `at`; false when it cannot be read.
  bool Picture(const std::string& png, SDL_Rect at);
  // Text from (x, y), or right-aligned to x when `right`; returns its width.
  int Text(const std::string& text, int size, int x, int y, SDL_Color c, int wrap = 0,
           bool right = false);
  bool Save(const std::string& path);

 private:
  Logger logger_;
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  FontCache fonts_;
};

}  // namespace wrapple
