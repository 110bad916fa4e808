#pragma once

#include <algorithm>
#include <string>

#include "engine/ui/graphic.h"

namespace wrapple {

// A UI picture. Its fill amount (0..1) draws the left part of it, as a progress bar does.
class Image : public Graphic {
 public:
  std::string sprite;  // content path of the picture; empty: a plain rectangle of `color`
  // Draws the picture as large as fits in the rectangle in its own proportions, centred,
  // rather than stretched over it.
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Kept in 0..1; a value a hair below 1 (float steps adding up) counts as full.
  void SetFillAmount(float value) {
    fillAmount_ = std::clamp(value, 0.0f, 1.0f);
    if (fillAmount_ > 1.0f - 1e-6f) fillAmount_ = 1.0f;
  }

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace wrapple
