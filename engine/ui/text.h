#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace wrapple {

// Where text sits inside its rect.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A UI text label.
class Text : public Graphic {
 public:
  Text() { color = {0, 0, 0, 1}; }

  std::string text;
  int fontSize = 40;  // UI units
  TextAnchor alignment = TextAnchor::MiddleCenter;
};

}  // namespace wrapple
