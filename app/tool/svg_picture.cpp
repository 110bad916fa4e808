/*
 * Turns an SVG file into a square PNG by way of one SDL surface, which is freed whether or not the
 * write succeeds.
 */
#include "app/tool/svg_picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <ostream>

namespace wrapple {

bool RenderSvgToPng(const std::string& svgPath, int size, const std::string& pngPath,
                    std::ostream& errors) {
  SDL_RWops* rw = SDL_RWFromFile(svgPath.c_str(), "rb");
  if (!rw) {
    errors << "wrapple-tool: cannot read " << svgPath << ": " << SDL_GetError() << '\n';
    return false;
  }
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, size, size);
  SDL_RWclose(rw);
  if (!surface) {
    errors << "wrapple-tool: " << svgPath << " is not a picture: " << IMG_GetError() << '\n';
    return false;
  }
  // The loader keeps the drawing's proportions within the size x size box, so a 100 x 50 drawing
  // at 256 comes out 256 x 128 and is refused before a PNG is written.
  const bool square = surface->w == size && surface->h == size;
  const bool written = square && IMG_SavePNG(surface, pngPath.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (!square)
    errors << "wrapple-tool: " << svgPath << " is not square; an icon must be\n";
  else if (!written)
    errors << "wrapple-tool: cannot write " << pngPath << ": " << IMG_GetError() << '\n';
  return written;
}

}  // namespace wrapple
