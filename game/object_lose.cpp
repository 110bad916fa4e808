/*
 * Runs the level's deadly objects as small state machines selected by typeObj. OnStart puts an
 * obstacle in its first state, TypeObjectFunc advances it by the frame's time, and OnLose reveals
 * a hidden trap. Fields change meaning with the kind: distance is a projectile's range but a
 * blinking laser's countdown, and moveback is a travel direction or the beam's state. Movers chase
 * posTemp, which NextWaypoint aims at the next point. Usable stands before the start and update
 * steps that dereference waypoints, so those steps do not repeat its null checks.
 */
#include "game/object_lose.h"

#include <cmath>

#include "data/data_param.h"
#include "engine/animation/tween.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/render/line_renderer.h"
#include "game/game_controller.h"
#include "game/level_schema.h"
#include "game/object_shot.h"

namespace wrapple {

namespace {

constexpr float kDefaultShotDistance = 5;
// A blinking beam flickers this long before it comes on, in flashes of this length.
constexpr float kWarnSeconds = 0.5f;
constexpr float kFlickerSeconds = 0.1f;
constexpr float kBeamDepth = -0.001f;  // just in front of the level

// Steps at most `maxStep` towards `target`, landing on it exactly when that is close enough.
Vector3 MoveTowards(Vector3 from, Vector3 target, float maxStep) {
  Vector3 d = target - from;
  float length = d.magnitude();
  // Returning the target itself matters because the movers detect arrival by exact comparison. The
  // zero test also prevents a division by zero below.
  if (length == 0 || (maxStep >= 0 && length <= maxStep)) return target;
  return from + d * (maxStep / length);
}

// Half away from zero, as the depth rule wants (not banker's rounding).
float RoundAway(float v) {
  return std::trunc(v > 0 ? v + 0.5f : v - 0.5f);
}

// KindName uses the enum value as an index into kDeadlyKinds, so the two numberings must agree.
static_assert(static_cast<int>(TypeObj::ConLac) == kKindConLac && kKindConLac + 1 == kKindCount,
              "the obstacles number their kinds as the level schema does");

}  // namespace

const char* ObjectLose::KindName(TypeObj kind) {
  int i = static_cast<int>(kind);
  return i >= 0 && i < kKindCount ? kDeadlyKinds[i].name : "unknown";
}

// Works from two rounded diagonals, so depth changes in steps. At (3, 1) a is 0.5 rounded to 1 and
// b is 2.5 rounded to 3, giving 0.02; at (3, -1) they swap and give -0.02, which is further in
// front.
float ObjectLose::DepthAt(float x, float y) {
  float a = RoundAway(x * 0.5f - y);
  float b = RoundAway(x * 0.5f + y);
  return (b - a) * 0.01f;
}

float ObjectLose::calculateZ() const {
  Vector3 p = transform().position();
  return DepthAt(p.x, p.y);
}

// Asked again on every update, so an obstacle that loses a part later is skipped too; warned_
// keeps that from filling the log. Only the first `waypoints` entries are tested for null.
bool ObjectLose::Usable(std::size_t waypoints) {
  bool ok = pointMoves.size() >= waypoints;
  for (std::size_t i = 0; ok && i < waypoints; ++i) ok = pointMoves[i] != nullptr;
  if (typeObj == TypeObj::MoveScaleBox) ok = ok && myBoxOrigin && boxNormalScale;
  if (typeObj == TypeObj::Laser) ok = ok && line && boxNormalScale;
  if (!ok && !warned_) {
    warned_ = true;
    Debug::LogWarning("obstacle '" + gameObject().name + "' (" + KindName(typeObj) +
                      ") lacks its waypoints or parts; it stands still");
  }
  return ok;
}

// ---- start

void ObjectLose::OnStart() {
  switch (typeObj) {
    case TypeObj::Move:
      if (Usable(2)) StartMove();
      break;
    case TypeObj::TrapDisplay:
      if (sp) sp->gameObject().SetActive(false);
      break;
    case TypeObj::Shot:
      if (Usable(1)) StartShot();
      break;
    case TypeObj::MoveScaleBox:
      if (Usable(2)) StartMoveScaleBox();
      break;
    case TypeObj::Laser:
      if (Usable(2)) StartLaser();
      break;
    case TypeObj::ConLac:
      tween = gameObject().GetComponentInParent<Tween>();
      // Everything deadly stands still once the level is being decided, and while the player
      // has paused or reads a first-meeting card; the swing runs on its own, so it is told.
      if (tween)
        tween->holdWhile = [] {
          // The controller is looked up on each call, so it may appear after this obstacle starts;
          // while there is none, only isDrag can hold the swing.
          GameController* game = GameController::instance.get();
          return DataParam::isDrag || (game && game->HoldsTheLevel());
        };
      break;
    case TypeObj::Normal:
      break;
  }
}

// Needs a non-null waypoint at the chosen index. An index out of range falls back to 0, and the z
// already in posTemp is kept.
void ObjectLose::PlaceOnWaypoint() {
  if (currentPoint < 0 || currentPoint >= static_cast<int>(pointMoves.size())) currentPoint = 0;
  Vector3 p = pointMoves[currentPoint]->position();
  posTemp = {p.x, p.y, posTemp.z};
  transform().SetPosition(posTemp);
  if (sp) {
    sp->SetParent(&transform());
    sp->SetLocalPosition(Vector3::zero());
  }
}

void ObjectLose::StartMove() {
  PlaceOnWaypoint();
  // The configured index decides only where the mover stands at first. Counting restarts at 0 with
  // posTemp already reached, so the first leg heads for waypoint 1.
  currentPoint = 0;
}

void ObjectLose::StartShot() {
  if (sp) {
    sp->SetParent(&transform());
    sp->SetLocalPosition(Vector3::zero());
    // A mirrored picture, one with negative scale on the flight axis, makes the shot fly backwards
    // along that axis.
    float side = laserStatic ? sp->localScale().y : sp->localScale().x;
    dirShot = side < 0 ? -1 : 1;
  } else {
    dirShot = 1;
  }
  if (distance == 0) distance = kDefaultShotDistance;
}

void ObjectLose::StartMoveScaleBox() {
  PlaceOnWaypoint();
  posTemp.z = pointMoves[0]->position().z;
  // Nonzero dirShot means a vertical stretch. The width across the stretch is fixed here, and
  // UpdateMoveScaleBox then changes only the other component.
  Vector3 boxScale = boxNormalScale->transform().localScale();
  if (dirShot != 0)
    scaleTemp.x = boxScale.x;
  else
    scaleTemp.y = boxScale.y;
  if (line) line->SetPosition(0, myBoxOrigin->position());
  currentPoint = 0;
}

void ObjectLose::StartLaser() {
  Vector3 a = pointMoves[0]->position(), b = pointMoves[1]->position();
  line->SetPosition(0, {a.x, a.y, kBeamDepth});
  line->SetPosition(1, {b.x, b.y, kBeamDepth});
  line->SetEnabled(true);
  if (lineWarning) {
    lineWarning->SetPosition(0, {a.x, a.y, kBeamDepth});
    lineWarning->SetPosition(1, {b.x, b.y, kBeamDepth});
    lineWarning->SetEnabled(false);
  }
  boxNormalScale->gameObject().tag = "LoseObj";
  if (laserStatic) return;
  // The first lit phase is shorter than later ones: with speed 3 the beam is on for 1 s, off for 3
  // s, then on for 1.5 s, alternating 3 and 1.5 from there.
  distance = speed / 3;
  boxNormalScale->gameObject().layer = LayerMask::kLaser;
  boxNormalScale->isTrigger = false;
  moveback = true;
}

// ---- every frame

void ObjectLose::TypeObjectFunc(float deltaTime) {
  switch (typeObj) {
    case TypeObj::Move:
      if (Usable(2)) UpdateMove(deltaTime);
      break;
    case TypeObj::Shot:
      if (Usable(1)) UpdateShot(deltaTime);
      break;
    case TypeObj::MoveScaleBox:
      if (Usable(2)) UpdateMoveScaleBox(deltaTime);
      break;
    case TypeObj::Laser:
      if (!laserStatic && Usable(2)) UpdateLaser(deltaTime);
      break;
    case TypeObj::Normal:
    case TypeObj::TrapDisplay:
    case TypeObj::ConLac:
      break;
  }
}

// Three waypoints are visited as 0, 1, 2, 1, 0, 1. At least two are needed, since turning round at
// the end of a single-point list would make the index -1.
void ObjectLose::NextWaypoint() {
  int last = static_cast<int>(pointMoves.size()) - 1;
  if (moveback) {
    if (currentPoint > 0) {
      --currentPoint;
    } else {
      ++currentPoint;
      moveback = false;
    }
  } else if (currentPoint < last) {
    ++currentPoint;
  } else {
    --currentPoint;
    moveback = true;
  }
  Vector3 next = pointMoves[currentPoint]->position();
  posTemp.x = next.x;
  posTemp.y = next.y;
}

void ObjectLose::UpdateMove(float deltaTime) {
  // Depth follows the current position, so it is refreshed before each step unless the obstacle
  // opts out.
  if (!cannotcalculateZAxis) posTemp.z = calculateZ();
  Vector3 at = MoveTowards(transform().position(), posTemp, speed * deltaTime);
  transform().SetPosition(at);
  // Arrival ignores z, because the depth target shifts as the obstacle moves.
  if (at.x != posTemp.x || at.y != posTemp.y) return;
  NextWaypoint();
  if (!sp) return;
  // The picture faces its travel: mirrored top-bottom for a vertical mover, else left-right.
  Vector3 scale = sp->localScale();
  if (dirShot != 0)
    scale.y = posTemp.y < at.y ? -std::fabs(scale.y) : std::fabs(scale.y);
  else
    scale.x = posTemp.x < at.x ? std::fabs(scale.x) : -std::fabs(scale.x);
  scaleTemp = {scale.x, scale.y};
  sp->SetLocalScale({scale.x, scale.y, 0});
}

void ObjectLose::UpdateShot(float deltaTime) {
  if (!gameObject().activeSelf()) return;
  Vector3 axis = laserStatic ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
  // The rotation turns the local axis into a world direction, so a rotated projectile flies the
  // way it points.
  Vector3 step = transform().rotation() * axis * (speed * static_cast<float>(dirShot) * deltaTime);
  transform().SetPosition(transform().position() + step);
  // Range is measured in the plane from the reference point, not from where the projectile was
  // launched.
  Vector3 d = transform().position() - pointMoves[0]->position();
  if (std::sqrt(d.x * d.x + d.y * d.y) < distance) return;
  // The projectile is switched off, not destroyed, and its shooter is then told it may fire again.
  gameObject().SetActive(false);
  if (myObjectShot) myObjectShot->canShot = true;
}

void ObjectLose::UpdateMoveScaleBox(float deltaTime) {
  Vector3 at = MoveTowards(transform().position(), posTemp, speed * deltaTime);
  transform().SetPosition(at);
  if (at.x == posTemp.x && at.y == posTemp.y) NextWaypoint();
  Vector3 origin = myBoxOrigin->position();
  if (dirShot != 0) {
    // Half the gap as offset and the whole gap as scale make the box reach from origin to head:
    // with the origin at y 1 and the head at 4, the scale is 3 and the offset 1.5.
    scaleTemp.y = std::fabs(at.y - origin.y);
    posForBoxMoveScale.y = (at.y - origin.y) * 0.5f;
  } else {
    scaleTemp.x = std::fabs(at.x - origin.x);
    posForBoxMoveScale.x = (at.x - origin.x) * 0.5f;
  }
  Transform& box = boxNormalScale->transform();
  // The box keeps its depth: a flat box collider would miss contacts in the play plane.
  box.SetLocalScale({scaleTemp.x, scaleTemp.y, box.localScale().z});
  box.SetLocalPosition({posForBoxMoveScale.x, posForBoxMoveScale.y, 0});
  if (line) line->SetPosition(1, at);
}

// Picture, tag, layer, trigger flag and countdown change together, so what is drawn matches how
// the beam collides. It needs line and boxNormalScale, which Usable has checked.
void ObjectLose::SetBeam(bool on) {
  line->SetEnabled(on);
  if (lineWarning) lineWarning->SetEnabled(false);
  GameObject& beam = boxNormalScale->gameObject();
  beam.tag = on ? "LoseObj" : "Untagged";
  beam.layer = on ? LayerMask::kLaserOn : LayerMask::kLaser;
  boxNormalScale->isTrigger = !on;
  moveback = on;
  distance = on ? speed * 0.5f : speed;
}

void ObjectLose::UpdateLaser(float deltaTime) {
  distance -= deltaTime;
  // With 0.45 s left the remainder is 0.05 and the warning shows; with 0.35 s left it is 0.15 and
  // the warning is hidden.
  if (distance > 0) {
    // The last half second of a pause: the beam flickers on and off, harmless, as a warning.
    if (lineWarning && !moveback)
      lineWarning->SetEnabled(distance <= kWarnSeconds &&
                              std::fmod(distance, 2 * kFlickerSeconds) < kFlickerSeconds);
    return;
  }
  SetBeam(!moveback);
}

// ---- the result

void ObjectLose::OnLose() {
  if (typeObj != TypeObj::TrapDisplay) return;
  if (sp) sp->gameObject().SetActive(true);
  if (shimmer) shimmer->SetActive(false);
}

void ObjectLose::StopConLac() {
  if (typeObj != TypeObj::ConLac) return;
  if (tween) tween->TogglePause();
  Debug::LogError("stop");
}

void ObjectLose::DisableShot() {
  // Unlike the end of a flight, this leaves canShot alone, so it does not itself let the shooter
  // fire again.
  if (typeObj == TypeObj::Shot) gameObject().SetActive(false);
}

}  // namespace wrapple
