#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace wrapple {

// Draws a copy of its object's graphic below it, shifted and in one colour.
class Shadow : public Component {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};  // UI units
};

}  // namespace wrapple
