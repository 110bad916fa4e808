#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace wrapple {

// A UI text label.
class Text : public Component {
 public:
  std::string text;
  Color color{0, 0, 0, 1};
  int fontSize = 40;
};

}  // namespace wrapple
