/*
 * Fits the game's rectangle into a window and turns output pixels into the game's bottom-left,
 * y-up points.
 */
#include "desktop/game_area.h"

#include <algorithm>
#include <cmath>

namespace wrapple {

GameArea GameArea::Fit(int outputWidth, int outputHeight) {
  int w = std::max(outputWidth, 0), h = std::max(outputHeight, 0);
  if (w == 0 || h == 0) return {0, 0, w, h};
  float aspect = static_cast<float>(w) / static_cast<float>(h);
  int areaW = w, areaH = h;
  // In a 1920x1080 window 1080 * 0.5625 = 607.5 rounds to 608, so x becomes 656. The lower bound
  // of 1 keeps a very thin window from getting an empty area.
  if (aspect > kWidest) areaW = std::max(1, static_cast<int>(std::lround(h * kWidest)));
  if (aspect < kTallest) areaH = std::max(1, static_cast<int>(std::lround(w / kTallest)));
  areaW = std::min(areaW, w);
  areaH = std::min(areaH, h);
  return {(w - areaW) / 2, (h - areaH) / 2, areaW, areaH};
}

bool GameArea::Contains(Vector2 p) const {
  return p.x >= static_cast<float>(x) && p.x < static_cast<float>(x + width) &&
         p.y >= static_cast<float>(y) && p.y < static_cast<float>(y + height);
}

Vector2 GameArea::ToScreen(Vector2 p) const {
  return {p.x - static_cast<float>(x), static_cast<float>(y + height) - p.y};
}

}  // namespace wrapple
