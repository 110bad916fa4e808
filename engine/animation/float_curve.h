#pragma once

#include <vector>

#include "engine/animation/ease.h"

namespace wrapple {

// One key of a curve; `ease` shapes the segment from this key to the next.
struct Keyframe {
  double time = 0;
  float value = 0;
  Ease ease = Ease::Linear;
};

// A value over time through keys sorted by time: held before the first key and after the last.
class FloatCurve {
 public:
  FloatCurve() = default;
  explicit FloatCurve(std::vector<Keyframe> keys);

  bool empty() const { return keys_.empty(); }
  const std::vector<Keyframe>& keys() const { return keys_; }
  // Keeps the keys sorted; a key at the time of an existing one goes after it.
  void Add(Keyframe key);
  // 0 for a curve without keys.
  float Evaluate(double time) const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace wrapple
