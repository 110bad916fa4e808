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
  // Text that does not fit its rect at fontSize is drawn smaller, down to the minimum (a
  // downloaded name of any length under a fixed-size picture).
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;  // UI units
};

}  // namespace wrapple
