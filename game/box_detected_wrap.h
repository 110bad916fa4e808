#pragma once

#include "engine/object.h"
#include "hand/wrap_outline.h"

namespace wrapple {

class Renderer;
class SpriteRenderer;

// The look of an ordinary box while the arm is wrapped around it: 0 plain, 1 outlined.
class BoxDetectedWrap : public Component, public WrapOutline {
 public:
  SpriteRenderer* mySprite = nullptr;  // takes GameController::mats[index] when both are set
  Renderer* outlineLook = nullptr;     // shown only while outlined
  int outline = 0;

  void SetOutline(int indexOutline) override;
};

}  // namespace wrapple
