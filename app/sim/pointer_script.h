#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/input.h"

namespace wrapple {

// Pointer gestures of a scenario turned into the events of each frame: a press, a drag along a
// path over some seconds, a tap (press now, release on the next frame).
class PointerScript {
 public:
  using Frame = std::int64_t;

  void Press(Frame now, Vector2 at) { Add(now, PointerEvent::Kind::Down, at); }
  void Move(Frame now, Vector2 to) { Add(now, PointerEvent::Kind::Move, to); }
  void Release(Frame now) { Add(now, PointerEvent::Kind::Up, last_); }
  // Press on the first point, one move per frame along the path at an even pace, release on
  // the last point `frames` frames later.
  void Drag(Frame now, const std::vector<Vector2>& path, Frame frames);
  void Tap(Frame now, Vector2 at);
  // A mouse wheel turned by `notches` (positive away from the user) with the pointer at `at`.
  void Scroll(Frame now, Vector2 at, float notches);

  // The events due in this frame, in order.
  std::vector<PointerEvent> Take(Frame frame);
  bool Busy() const { return !pending_.empty(); }

  // The point at `fraction` (0..1) of the path's length.
  static Vector2 PointAlong(const std::vector<Vector2>& path, float fraction);

 private:
  struct Timed {
    Frame frame;
    PointerEvent event;
  };
  void Add(Frame frame, PointerEvent::Kind kind, Vector2 at);
  std::vector<Timed> pending_;
  Vector2 last_;
};

}  // namespace wrapple
