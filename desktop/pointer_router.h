#pragma once

#include <cstdint>
#include <functional>

#include "desktop/game_area.h"
#include "engine/input.h"

namespace wrapple {

// Makes one pointer of the mouse and the touch screen. The first press inside the game area
// owns the pointer until it is released; everything else meanwhile is ignored (other fingers,
// the mouse during a touch). Events that SDL made up from the other device are dropped, so a
// touch never arrives twice. Positions come in output pixels and leave as game screen points.
class PointerRouter {
 public:
  using Sink = std::function<void(PointerEvent)>;

  explicit PointerRouter(Sink sink) : sink_(std::move(sink)) {}

  void SetArea(GameArea area) { area_ = area; }
  // synthesized: SDL made this mouse event out of a touch.
  void Mouse(PointerEvent::Kind kind, Vector2 output, bool synthesized);
  // synthesized: SDL made this touch out of the mouse.
  void Finger(PointerEvent::Kind kind, std::int64_t finger, Vector2 output, bool synthesized);
  // A mouse wheel turned with the mouse at `output`: for what is under it, when that is the game.
  void Wheel(Vector2 output, Vector2 notches);
  // The window lost the pointer (focus went elsewhere): a held press ends where it was.
  void Cancel();
  bool held() const { return owner_ != Owner::None; }
  bool heldByMouse() const { return owner_ == Owner::Mouse; }

 private:
  enum class Owner { None, Mouse, Finger };
  void Route(Owner source, std::int64_t id, PointerEvent::Kind kind, Vector2 output);

  Sink sink_;
  GameArea area_;
  Owner owner_ = Owner::None;
  std::int64_t finger_ = 0;
  Vector2 last_;
};

}  // namespace wrapple
