#include "desktop/desktop_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "desktop/frame_renderer.h"
#include "desktop/game_area.h"
#include "desktop/pointer_router.h"
#include "engine/engine.h"

namespace wrapple {

struct DesktopWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

DesktopWindowOptions DesktopWindowOptions::FittedTo(int usableWidth, int usableHeight) const {
  DesktopWindowOptions fitted = *this;
  if (usableWidth <= 0 || usableHeight <= 0 || width <= 0 || height <= 0) return fitted;
  const double scale = std::min({1.0, 0.9 * usableWidth / width, 0.9 * usableHeight / height});
  fitted.width = std::max(1, static_cast<int>(width * scale));
  fitted.height = std::max(1, static_cast<int>(height * scale));
  return fitted;
}

DesktopWindow::DesktopWindow(DesktopWindowOptions options) : impl_(std::make_unique<Impl>()) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = SDL_GetError();
    return;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0)
    options = options.FittedTo(usable.w, usable.h);
  impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl_->window) {
    error_ = SDL_GetError();
    return;
  }
  // Small enough to tuck aside, large enough that the buttons stay tappable.
  SDL_SetWindowMinimumSize(impl_->window, 180, 390);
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

namespace {

// Window points to output pixels (they differ on high-DPI screens).
Vector2 ToOutput(SDL_Window* window, SDL_Renderer* renderer, int x, int y) {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  return {static_cast<float>(x) * ow / std::max(ww, 1),
          static_cast<float>(y) * oh / std::max(wh, 1)};
}

Vector2 FingerToOutput(SDL_Renderer* renderer, float nx, float ny) {
  int ow = 1, oh = 1;
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  return {nx * ow, ny * oh};
}

}  // namespace

std::string DesktopWindow::DataFolder() {
  char* path = SDL_GetPrefPath("Wrapple", "wrapple");
  if (!path) return ".";
  std::string folder = path;
  SDL_free(path);
  return folder;
}

void DesktopWindow::Run(Engine& engine, std::function<void(bool)> onMinimised) {
  if (!ok_) return;
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  bool running = true;
  bool minimised = false;
  FrameRenderer frame(impl_->renderer, engine);
  frame.sprites().SetDiskCache(DataFolder() + "cache/sprites");
  PointerRouter pointer([&engine](PointerEvent e) { engine.QueuePointer(e); });
  using Kind = PointerEvent::Kind;
  auto areaNow = [this] {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return GameArea::Fit(w, h);
  };
  while (running) {
    pointer.SetArea(areaNow());
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (event.button.button == SDL_BUTTON_LEFT)
            pointer.Mouse(event.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up,
                          ToOutput(impl_->window, impl_->renderer, event.button.x, event.button.y),
                          event.button.which == SDL_TOUCH_MOUSEID);
          break;
        case SDL_MOUSEMOTION:
          pointer.Mouse(Kind::Move,
                        ToOutput(impl_->window, impl_->renderer, event.motion.x, event.motion.y),
                        event.motion.which == SDL_TOUCH_MOUSEID);
          break;
        case SDL_MOUSEWHEEL: {
          if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
          int x = 0, y = 0;
          SDL_GetMouseState(&x, &y);
          float turn = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
          pointer.Wheel(ToOutput(impl_->window, impl_->renderer, x, y),
                        {turn * event.wheel.preciseX, turn * event.wheel.preciseY});
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
          pointer.Finger(event.type == SDL_FINGERDOWN ? Kind::Down
                         : event.type == SDL_FINGERUP ? Kind::Up
                                                      : Kind::Move,
                         static_cast<std::int64_t>(event.tfinger.fingerId),
                         FingerToOutput(impl_->renderer, event.tfinger.x, event.tfinger.y),
                         event.tfinger.touchId == SDL_MOUSE_TOUCHID);
          break;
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
          } else if (event.key.keysym.sym == SDLK_BACKSPACE) {
            engine.PressKey("backspace");
          } else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
            engine.PressKey("return");
          }
          break;
        case SDL_TEXTINPUT:
          engine.TypeText(event.text.text);
          break;
        case SDL_WINDOWEVENT:
          switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
              engine.SetFocus(true);
              break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
              pointer.Cancel();
              engine.SetFocus(false);
              break;
            case SDL_WINDOWEVENT_MINIMIZED:
              if (minimised) break;
              minimised = true;
              engine.SetPause(true);
              if (onMinimised) onMinimised(true);
              break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
              if (!minimised) break;
              minimised = false;
              engine.SetPause(false);
              if (onMinimised) onMinimised(false);
              break;
          }
          break;
      }
    }
    if (!running) break;
    if (engine.application().quitRequested()) {
      engine.SetFocus(false);  // the game asked to close: save as the close button does
      break;
    }

    Uint64 now = SDL_GetPerformanceCounter();
    // A long stall (a dragged window, a debugger) counts as one slow frame, not a time jump.
    double dt = std::min(0.1, static_cast<double>(now - last) / frequency);
    last = now;
    if (minimised) {
      SDL_Delay(50);
      continue;  // the game's clock stands still while nobody can see it
    }
    // The game sees only its own area: the screen of a phone inside the window.
    GameArea area = areaNow();
    pointer.SetArea(area);
    engine.application().screenWidth = std::max(area.width, 1);
    engine.application().screenHeight = std::max(area.height, 1);
    engine.Frame(dt);

    frame.DrawInArea(area);
    SDL_RenderPresent(impl_->renderer);
    if (onFirstFrame) std::exchange(onFirstFrame, nullptr)();
  }
}

}  // namespace wrapple
