#pragma once

#include "engine/object.h"

namespace wrapple {

class Renderer;
class SpriteRenderer;

// A hidden trap's faint shimmer: its picture breathes between two low opacities in game time,
// enough for an attentive player to read, too little to call it shown.
class Shimmer : public Component {
 public:
  SpriteRenderer* picture = nullptr;
  float lowest = 0.05f;
  float highest = 0.2f;
  float period = 1.6f;  // seconds of one breath

  void Update() override;

 private:
  float time_ = 0;
};

}  // namespace wrapple
