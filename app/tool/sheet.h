#pragma once

#include <SDL.h>

#include <string>

#include "desktop/font_cache.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace wrapple {

// A picture the tools draw: an offscreen surface with a software renderer over it.
class Sheet {
 public:
  // Text is drawn in the font of `contentDir` (empty: the shipped content), as the game's is.
  Sheet(int width, int height, SDL_Color background, const std::string& contentDir = "");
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
  // Text on a backing of `back` a few pixels wider all round, that reads on any picture.
  void Badge(const std::string& text, int size, int x, int y, SDL_Color c, SDL_Color back);
  bool Save(const std::string& path);

 private:
  static Resources ContentAt(const std::string& dir);

  Logger logger_;
  Resources content_;
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  FontCache fonts_;
};

}  // namespace wrapple
