/*
 * Draws the game through FrameRenderer into a surface in memory and saves that surface as a PNG.
 * The application's screen size is swapped for the picture's while drawing and put back before the
 * cleanup. Any failure after the size check ends in the same log line and cleanup.
 */
#include "desktop/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "desktop/frame_renderer.h"
#include "engine/engine.h"

namespace wrapple {

namespace {

// Puts the screen size back however the drawing ends.
class ScreenSizeScope {
 public:
  ScreenSizeScope(Application& app, int width, int height)
      : app_(app), width_(app.screenWidth), height_(app.screenHeight) {
    // The old size is already saved by the initializers above, so it can be overwritten now.
    app.screenWidth = width;
    app.screenHeight = height;
  }
  ~ScreenSizeScope() {
    app_.screenWidth = width_;
    app_.screenHeight = height_;
  }
  // A copy would put the size back a second time, at its own end.
  ScreenSizeScope(const ScreenSizeScope&) = delete;
  ScreenSizeScope& operator=(const ScreenSizeScope&) = delete;

 private:
  Application& app_;
  int width_, height_;
};

}  // namespace

bool RenderToPng(Engine& engine, int width, int height, const std::string& path) {
  constexpr int kMaxSide = 8192;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    engine.logger().Write(LogLevel::Error, "Screenshot size " + std::to_string(width) + "x" +
                                               std::to_string(height) + " is not usable");
    return false;
  }
  // Nothing here needs a display; should SDL's video start later in this process without
  // one, it gets the dummy driver instead of failing.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");

  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  bool ok = renderer != nullptr;
  if (ok) {
    ScreenSizeScope screen(engine.application(), width, height);
    FrameRenderer(renderer, engine).Draw();
    // The renderer may still hold queued draw calls; they must reach the surface before it is
    // saved.
    SDL_RenderFlush(renderer);
    ok = IMG_SavePNG(surface, path.c_str()) == 0;
  }
  if (!ok)
    engine.logger().Write(LogLevel::Error,
                          "Screenshot '" + path + "' could not be written: " + SDL_GetError());
  // The renderer draws into the surface, so it goes first.
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
  return ok;
}

}  // namespace wrapple
