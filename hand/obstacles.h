#pragma once

#include <string>

#include "engine/object.h"

namespace wrapple {

class Tween;

// Obstacle kinds.
enum class TypeObj {
  Normal = 0,
  Move = 1,
  TrapDisplay = 2,
  Shot = 3,
  MoveScaleBox = 4,
  Laser = 5,
  ConLac = 6
};

// A deadly object of the level. The level starts, drives and freezes it; what each kind does
// (moving, scaling, blinking, swinging) joins with the obstacles themselves, so for now every
// kind stands still.
class ObjectLose : public Component {
 public:
  TypeObj typeObj = TypeObj::Normal;
  std::string loseAnimName = "finishToLose2";
  bool disableWhenLose = false;
  GameObject* myParent = nullptr;
  Tween* tween = nullptr;  // the pendulum's swing

  virtual void OnStart() {}
  virtual void TypeObjectFunc(float /*deltaTime*/) {}
  virtual void StopConLac() {}
  virtual void OnLose() {}
};

// A shooter and its projectile.
class ObjectShot : public Component {
 public:
  ObjectLose* objectLost = nullptr;
  virtual void OnStart() {}
  virtual void OnUpdate(float /*deltaTime*/) {}
};

// The wrap outline of an ordinary box: 0 plain, 1 outlined.
class BoxDetectedWrap : public Component {
 public:
  int outline = 0;
  virtual void SetOutline(int index) { outline = index; }
};

}  // namespace wrapple
