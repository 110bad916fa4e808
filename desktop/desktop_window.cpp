#include "desktop/desktop_window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/engine.h"

namespace wrapple {

struct DesktopWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

DesktopWindow::DesktopWindow(DesktopWindowOptions options) : impl_(std::make_unique<Impl>()) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = SDL_GetError();
    return;
  }
  impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl_->window) {
    error_ = SDL_GetError();
    return;
  }
  impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!impl_->renderer)
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl_->renderer) {
    error_ = SDL_GetError();
    return;
  }
  ok_ = true;
}

DesktopWindow::~DesktopWindow() {
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  SDL_Quit();
}

std::string DesktopWindow::DataFolder() {
  char* path = SDL_GetPrefPath("Wrapple", "wrapple");
  if (!path) return ".";
  std::string folder = path;
  SDL_free(path);
  return folder;
}

void DesktopWindow::Run(Engine& engine) {
  if (!ok_) return;
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  bool running = true;
  bool minimised = false;
  while (running) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT:
          engine.SetFocus(false);  // saves, as on a phone sent to the background
          running = false;
          break;
        case SDL_KEYDOWN:
          if (event.key.keysym.sym == SDLK_ESCAPE) {
            engine.SetFocus(false);
            running = false;
          } else if (event.key.keysym.sym == SDLK_SPACE) {
            engine.PressKey("space");
          }
          break;
        case SDL_WINDOWEVENT:
          switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
              engine.SetFocus(true);
              break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
              engine.SetFocus(false);
              break;
            case SDL_WINDOWEVENT_MINIMIZED:
              minimised = true;
              engine.SetPause(true);
              break;
            case SDL_WINDOWEVENT_RESTORED:
              if (minimised) engine.SetPause(false);
              minimised = false;
              break;
          }
          break;
      }
    }
    if (!running || engine.application().quitRequested()) break;

    Uint64 now = SDL_GetPerformanceCounter();
    // A long stall (a dragged window, a debugger) counts as one slow frame, not a time jump.
    double dt = std::min(0.1, static_cast<double>(now - last) / frequency);
    last = now;
    if (minimised) {
      SDL_Delay(50);
      continue;  // the game's clock stands still while nobody can see it
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    engine.application().screenWidth = w;
    engine.application().screenHeight = h;
    engine.Frame(dt);

    SDL_SetRenderDrawColor(impl_->renderer, 0x2b, 0x9c, 0xd8, 0xff);
    SDL_RenderClear(impl_->renderer);
    SDL_RenderPresent(impl_->renderer);
  }
}

}  // namespace wrapple
