#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace wrapple {

class Collider;
class LineRenderer;
class ObjectShot;
class Tween;

// Obstacle kinds, numbered as level maps write them.
enum class TypeObj {
  Normal = 0,
  Move = 1,
  TrapDisplay = 2,
  Shot = 3,
  MoveScaleBox = 4,
  Laser = 5,
  ConLac = 6
};

// A deadly object of the level and how it behaves. It has no engine calls of its own: the level
// starts it, drives it every frame while the level is undecided, and stops calling once the
// result is known, which freezes it where it is.
class ObjectLose : public Component {
 public:
  GameObject* myParent = nullptr;  // hidden by the level at its result with disableWhenLose
  TypeObj typeObj = TypeObj::Normal;
  // Waypoints (movers), beam ends (laser) or the reference point of a projectile.
  std::vector<Transform*> pointMoves;
  int currentPoint = 0;
  bool moveback = false;  // movers: heading to lower waypoints; laser: the beam is on
  float speed = 0;        // units per second; laser: seconds of one off phase
  Transform* sp = nullptr;
  std::string loseAnimName = "finishToLose2";
  bool disableWhenLose = false;
  ObjectShot* myObjectShot = nullptr;
  Collider* boxNormalScale = nullptr;  // the stretching box, or the laser's beam
  LineRenderer* line = nullptr;
  bool cannotcalculateZAxis = false;
  bool laserStatic = false;  // laser: steady; projectile: flies along its y axis
  Tween* tween = nullptr;    // the pendulum's swing
  Transform* myBoxOrigin = nullptr;
  Vector2 scaleTemp;
  Vector2 posForBoxMoveScale;
  Vector3 posTemp;
  int dirShot = 0;
  float distance = 0;
  // A part that catches for another obstacle (a stretching box for its moving head).
  ObjectLose* partOf = nullptr;
  // Drawn over a blinking beam while it is about to come on; only a warning, it catches nothing.
  LineRenderer* lineWarning = nullptr;
  // A faint shimmer where a hidden trap lies, for an attentive player; gone once it shows.
  GameObject* shimmer = nullptr;

  // The kind the player met: the obstacle's own, or the one it is a part of.
  TypeObj CauseKind() const { return partOf ? partOf->typeObj : typeObj; }
  // The kind's name as maps and saved records write it ("Normal", "ConLac").
  static const char* KindName(TypeObj kind);

  virtual void OnStart();
  virtual void TypeObjectFunc(float deltaTime);
  void OnUpdate(float deltaTime) { TypeObjectFunc(deltaTime); }
  virtual void OnLose();
  virtual void StopConLac();
  void DisableShot();
  // Drawing depth from the world position, so that lower objects draw in front.
  float calculateZ() const;
  static float DepthAt(float x, float y);

 private:
  void StartMove();
  void StartShot();
  void StartMoveScaleBox();
  void StartLaser();
  void UpdateMove(float deltaTime);
  void UpdateShot(float deltaTime);
  void UpdateMoveScaleBox(float deltaTime);
  void UpdateLaser(float deltaTime);
  // Places the head on its current waypoint and takes the picture along.
  void PlaceOnWaypoint();
  // Ping-pongs to the next waypoint and aims posTemp at it.
  void NextWaypoint();
  void SetBeam(bool on);
  // Whether the kind has what it needs; says once why not.
  bool Usable(std::size_t waypoints);

  bool warned_ = false;
};

}  // namespace wrapple
