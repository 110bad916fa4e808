/*
 * Draws into an offscreen surface through a software renderer and writes the pixels out as a PNG.
 * Construction goes content, surface, renderer, fonts, each resting on the one before, and ok()
 * tells whether the renderer came up. Later draws cover earlier ones, and Save can follow at any
 * point.
 */
#include "app/tool/sheet.h"

#include <SDL_image.h>

#include "app/launch.h"

namespace wrapple {

Resources Sheet::ContentAt(const std::string& dir) {
  Resources content;
  content.SetRoots({dir.empty() ? DefaultContentDir() : dir});
  return content;
}

Sheet::Sheet(int width, int height, SDL_Color background, const std::string& contentDir)
    : content_(ContentAt(contentDir)),
      surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888)),
      renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr),
      fonts_(renderer_, logger_, content_) {
  if (!renderer_) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  Fill({0, 0, width, height}, background);
}

// The renderer goes first because it draws into the surface.
Sheet::~Sheet() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Sheet::Fill(SDL_Rect r, SDL_Color c) {
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(renderer_, &r);
}

bool Sheet::Picture(const std::string& png, SDL_Rect at) {
  SDL_Surface* image = IMG_Load(png.c_str());
  if (!image) return false;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, image);
  // The texture holds its own copy of the pixels, so the surface can go now.
  SDL_FreeSurface(image);
  if (!texture) return false;
  SDL_RenderCopy(renderer_, texture, nullptr, &at);
  SDL_DestroyTexture(texture);
  return true;
}

int Sheet::Text(const std::string& text, int size, int x, int y, SDL_Color c, int wrap,
                bool right) {
  const FontCache::Label* label = fonts_.Get(text, size, wrap, FontCache::Align::Left);
  if (!label) return 0;
  // Set on each draw, since a cached label may still carry the colour of an earlier call.
  SDL_SetTextureColorMod(label->texture, c.r, c.g, c.b);
  SDL_Rect r{right ? x - label->width : x, y, label->width, label->height};
  SDL_RenderCopy(renderer_, label->texture, nullptr, &r);
  return label->width;
}

void Sheet::Badge(const std::string& text, int size, int x, int y, SDL_Color c, SDL_Color back) {
  const FontCache::Label* label = fonts_.Get(text, size, 0, FontCache::Align::Left);
  if (!label) return;
  // A 40x16 label at (10, 10) gets a 52x20 backing with its text at (16, 12).
  Fill({x, y, label->width + 12, label->height + 4}, back);
  Text(text, size, x + 6, y + 2, c);
}

bool Sheet::Save(const std::string& path) {
  // SDL may still hold queued draws, which would be absent from the saved surface.
  SDL_RenderFlush(renderer_);
  return IMG_SavePNG(surface_, path.c_str()) == 0;
}

}  // namespace wrapple
