/*
 * Interpolates between time-sorted keys, an order that both the constructor and Add maintain
 * because Evaluate searches by bisection.
 */
#include "engine/animation/float_curve.h"

#include <algorithm>
#include <utility>

namespace wrapple {

FloatCurve::FloatCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void FloatCurve::Add(Keyframe key) {
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](double t, const Keyframe& k) { return t < k.time; });
  keys_.insert(at, key);
}

float FloatCurve::Evaluate(double time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](double t, const Keyframe& k) { return t < k.time; });
  // The time lies strictly inside the curve here, so both neighbours exist and b is later than a,
  // which keeps the divisor above 0. With linear keys 10 at 1 s and 20 at 3 s, 1.5 s gives u =
  // 0.25 and 12.5.
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  float u = static_cast<float>((time - a.time) / (b.time - a.time));
  return a.value + (b.value - a.value) * ApplyEase(a.ease, u);
}

}  // namespace wrapple
