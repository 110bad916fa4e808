/*
 * Shapes linear progress with simple quadratic and sine formulas, and looks up an easing by its
 * exact, case-sensitive name.
 */
#include "engine/animation/ease.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/math.h"

namespace wrapple {

float ApplyEase(Ease ease, float t) {
  // Time outside the segment holds at an end: 1.3 counts as 1.
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // Two mirrored parabolas that meet at 0.5: 0.25 gives 0.125, and 0.75 gives 1 - 2 * 0.0625 =
      // 0.875.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return 0.5f * (1.0f - std::cos(t * kPi));
  }
  return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, Ease> kNames[] = {
      {"linear", Ease::Linear},       {"inQuad", Ease::InQuad}, {"outQuad", Ease::OutQuad},
      {"inOutQuad", Ease::InOutQuad}, {"inSine", Ease::InSine}, {"outSine", Ease::OutSine},
      {"inOutSine", Ease::InOutSine}};
  for (auto& [n, e] : kNames)
    if (n == name) return e;
  return std::nullopt;
}

}  // namespace wrapple
