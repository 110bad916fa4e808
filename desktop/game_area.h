#pragma once

#include "engine/math.h"

namespace wrapple {

// Where the game shows inside a window: the largest centred rectangle whose shape stays
// within the phone shapes, 9:19.5 (tall) to 9:16 (wide). The rest is border. In output pixels,
// origin top-left, y down, as SDL counts them.
struct GameArea {
  static constexpr float kTallest = 9.0f / 19.5f;
  static constexpr float kWidest = 9.0f / 16.0f;

  int x = 0, y = 0, width = 0, height = 0;

  static GameArea Fit(int outputWidth, int outputHeight);
  bool Contains(Vector2 output) const;
  // An output pixel position as the game's screen point: origin bottom-left of the area, y up.
  Vector2 ToScreen(Vector2 output) const;
  constexpr bool operator==(const GameArea&) const = default;
};

}  // namespace wrapple
