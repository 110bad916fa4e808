#pragma once

#include "engine/object.h"

namespace wrapple {

class ObjectLose;

// A shooter: fires its projectile from pointStart, waits while it flies, and fires again
// timeDelayShot seconds after the projectile re-arms it.
class ObjectShot : public Component {
 public:
  ObjectLose* objectLost = nullptr;  // the projectile, an obstacle of kind Shot
  Transform* pointStart = nullptr;
  float timeDelayShot = 0;
  float timedelay = 0;  // seconds left before the next shot
  bool canShot = false;

  virtual void OnStart();
  virtual void OnUpdate(float deltaTime);
};

}  // namespace wrapple
