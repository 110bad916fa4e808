#include "desktop/desktop_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "desktop/frame_renderer.h"
#include "desktop/game_area.h"
#include "desktop/keyboard.h"
#include "desktop/pointer_router.h"
#include "engine/engine.h"

namespace wrapple {

struct DesktopWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // The last windowed placement, where leaving full screen goes back to.
  WindowPlacement windowed;

  bool Fullscreen() const {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }
  // Notes the window's place while it is a plain window (not full screen, minimised or
  // maximised), the one worth coming back to.
  void NotePlacement() {
    if (!window) return;
    Uint32 flags = SDL_GetWindowFlags(window);
    if (flags & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))
      return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &windowed.width, &windowed.height);
    windowed.x = x;
    windowed.y = y;
  }
};

namespace {

// A remembered corner counts when the window's middle lands on one of today's screens (the
// screen it was on may be gone).
bool OnSomeScreen(int x, int y, int width, int height) {
  const SDL_Point middle{x + width / 2, y + height / 2};
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i)
    if (SDL_Rect bounds; SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&middle, &bounds))
      return true;
  return false;
}

}  // namespace

DesktopWindowOptions DesktopWindowOptions::PlacedAt(const WindowPlacement& placement) const {
  DesktopWindowOptions placed = *this;
  if (placement.width > 0 && placement.height > 0) {
    placed.width = placement.width;
    placed.height = placement.height;
    placed.fitToScreen = false;
  }
  placed.x = placement.x;
  placed.y = placement.y;
  placed.fullscreen = placement.fullscreen;
  return placed;
}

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
  if (SDL_Rect usable; options.fitToScreen && SDL_GetDisplayUsableBounds(0, &usable) == 0)
    options = options.FittedTo(usable.w, usable.h);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (options.x && options.y &&
      OnSomeScreen(*options.x, *options.y, options.width, options.height)) {
    x = *options.x;
    y = *options.y;
  }
  impl_->window = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                       (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!impl_->window) {
    error_ = SDL_GetError();
    return;
  }
  // Small enough to tuck aside, large enough that the buttons stay tappable.
  SDL_SetWindowMinimumSize(impl_->window, 180, 390);
  impl_->windowed.width = options.width;
  impl_->windowed.height = options.height;
  impl_->windowed.x = options.x;
  impl_->windowed.y = options.y;
  impl_->NotePlacement();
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

// Window points per output pixel on each axis.
Vector2 PointsPerPixel(SDL_Window* window, SDL_Renderer* renderer) {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  return {static_cast<float>(ww) / std::max(ow, 1), static_cast<float>(wh) / std::max(oh, 1)};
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

std::vector<std::string> DesktopWindow::PreferredLocales() {
  std::vector<std::string> locales;
  SDL_Locale* list = SDL_GetPreferredLocales();
  for (SDL_Locale* l = list; l && l->language; ++l)
    locales.push_back(l->country ? std::string(l->language) + "-" + l->country : l->language);
  SDL_free(list);
  return locales;
}

WindowPlacement DesktopWindow::placement() const {
  impl_->NotePlacement();
  WindowPlacement now = impl_->windowed;
  now.fullscreen = fullscreen();
  return now;
}

bool DesktopWindow::fullscreen() const {
  return impl_->window && impl_->Fullscreen();
}

void DesktopWindow::ToggleFullscreen() {
  if (!impl_->window) return;
  bool to = !impl_->Fullscreen();
  if (to) impl_->NotePlacement();  // the size to come back to
  SDL_SetWindowFullscreen(impl_->window, to ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void DesktopWindow::Run(Engine& engine, std::function<void(bool)> onMinimised) {
  if (!ok_) return;
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  bool running = true;
  bool minimised = false;
  // Minimised or behind another window: the game is in the background, as a phone app is
  // when another app is in front. Leaving that state is the game's return to the foreground.
  bool focused = true;
  bool background = false;
  auto updateBackground = [&] {
    if (background == (minimised || !focused)) return;
    background = !background;
    engine.SetPause(background);
  };
  FrameRenderer frame(impl_->renderer, engine);
  frame.sprites().SetDiskCache(DataFolder() + "cache/sprites");
  PointerRouter pointer([&engine](PointerEvent e) { engine.QueuePointer(e); });
  using Kind = PointerEvent::Kind;
  auto areaNow = [this] {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return GameArea::Fit(w, h);
  };
  // While the game asks for it, a mouse drag runs on relative motion: the cursor is hidden and
  // the drag goes on past the window's edge, from a position of our own.
  bool relative = false;
  Vector2 dragAt;  // output pixels
  Vector2 mouseAt;
  auto endRelative = [&] {
    if (!relative) return;
    relative = false;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    Application& app = engine.application();
    if (app.cursorHome) {
      GameArea area = areaNow();
      Vector2 output{app.cursorHome->x + static_cast<float>(area.x),
                     static_cast<float>(area.y + area.height) - app.cursorHome->y};
      Vector2 scale = PointsPerPixel(impl_->window, impl_->renderer);
      SDL_WarpMouseInWindow(impl_->window, static_cast<int>(std::lround(output.x * scale.x)),
                            static_cast<int>(std::lround(output.y * scale.y)));
    }
  };
  while (running) {
    pointer.SetArea(areaNow());
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          if (event.button.button != SDL_BUTTON_LEFT) break;
          bool up = event.type == SDL_MOUSEBUTTONUP;
          Vector2 at =
              relative ? dragAt
                       : ToOutput(impl_->window, impl_->renderer, event.button.x, event.button.y);
          mouseAt = at;
          pointer.Mouse(up ? Kind::Up : Kind::Down, at, event.button.which == SDL_TOUCH_MOUSEID);
          if (up && event.button.which != SDL_TOUCH_MOUSEID) endRelative();
          break;
        }
        case SDL_MOUSEMOTION: {
          Vector2 at;
          if (relative) {
            Vector2 scale = PointsPerPixel(impl_->window, impl_->renderer);
            dragAt = dragAt + Vector2{static_cast<float>(event.motion.xrel) / scale.x,
                                      static_cast<float>(event.motion.yrel) / scale.y};
            at = dragAt;
          } else {
            at = ToOutput(impl_->window, impl_->renderer, event.motion.x, event.motion.y);
          }
          mouseAt = at;
          pointer.Mouse(Kind::Move, at, event.motion.which == SDL_TOUCH_MOUSEID);
          break;
        }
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
        case SDL_KEYDOWN: {
          const SDL_Keycode key = event.key.keysym.sym;
          const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
          if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
            if (!event.key.repeat) ToggleFullscreen();
          } else if (std::string name = EngineKeyName(key); !name.empty()) {
            engine.PressKey(name);  // Escape too: the game decides what back means
          }
          break;
        }
        case SDL_TEXTINPUT:
          engine.TypeText(event.text.text);
          break;
        case SDL_WINDOWEVENT:
          switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
              engine.SetFocus(true);
              focused = true;
              updateBackground();
              break;
            case SDL_WINDOWEVENT_MOVED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              impl_->NotePlacement();
              break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
              pointer.Cancel();
              endRelative();
              engine.SetFocus(false);
              focused = false;
              updateBackground();
              break;
            case SDL_WINDOWEVENT_MINIMIZED:
              if (minimised) break;
              minimised = true;
              updateBackground();
              if (onMinimised) onMinimised(true);
              break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
              if (!minimised) break;
              minimised = false;
              updateBackground();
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
    // The game took the press as a drag of the hand: hold the mouse from here on.
    if (!relative && engine.application().capturePointer && pointer.heldByMouse()) {
      relative = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
      dragAt = mouseAt;
    }

    frame.DrawInArea(area);
    SDL_RenderPresent(impl_->renderer);
    if (onFirstFrame) std::exchange(onFirstFrame, nullptr)();
  }
}

}  // namespace wrapple
