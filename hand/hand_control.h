#pragma once

#include "engine/object.h"

namespace wrapple {

class SpriteRenderer;

// The stretching hand at the end of the character's arm. Its behaviour joins later.
class HandControl : public Component {
 public:
  SpriteRenderer* spHand = nullptr;
  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual void OnUpdate(float /*deltaTime*/) {}
  virtual void OnFixedUpdate(float /*deltaTime*/) {}
};

}  // namespace wrapple
