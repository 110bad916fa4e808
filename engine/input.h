#pragma once

#include <vector>

#include "engine/math.h"

namespace wrapple {

// One pointer event in screen pixels (origin bottom-left, y up, as the camera expects).
// Mouse and touch arrive as the same single pointer. A wheel turns where the pointer hovers,
// held or not, and moves nothing else of the pointer.
struct PointerEvent {
  enum class Kind { Down, Move, Up, Scroll };
  Kind kind = Kind::Down;
  Vector2 screen;
  Vector2 scroll{};  // Scroll: wheel notches, y positive away from the user, x to the right
};

// The pointer as game code polls it this frame.
struct PointerState {
  Vector2 position;
  bool held = false;
  bool downThisFrame = false;
  bool upThisFrame = false;
};

}  // namespace wrapple
