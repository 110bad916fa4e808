#pragma once

#include "engine/object.h"

namespace wrapple {

class SpriteRenderer;

// The stretching hand at the end of the character's arm. It has no engine calls of its own: the
// character drives it through the On... calls. Steering, catching and the return join later;
// for now the calls do nothing.
class HandControl : public Component {
 public:
  SpriteRenderer* spHand = nullptr;  // the hand's skin, set by the shop

  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual void OnUpdate(float /*deltaTime*/) {}
  virtual void OnFixedUpdate(float /*deltaTime*/) {}
};

}  // namespace wrapple
