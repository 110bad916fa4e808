/*
 * Drives the hand at the end of the arm through a level: following the finger, catching goals and
 * coming home. Trigger events set DataParam::isDone to the kind of goal touched; letting go then
 * makes ReleaseStep set isDrag and wind the arm in on physics steps. Once few enough bends are
 * left, isMovePointStart hands the last stretch to OnUpdate, which moves straight to the home
 * point and reports to the level. Kinds 1 and 3 bring the hand home; kind 2 brings backEnd and the
 * hero home first, then the hand.
 */
#include "hand/hand_control.h"

#include <algorithm>
#include <cmath>

#include "data/data_param.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "hand/fixed_joystick.h"
#include "hand/hand_level.h"
#include "hand/rope.h"
#include "ui/music_controller.h"

namespace wrapple {

Ref<HandControl> HandControl::instance;

namespace {

constexpr int kWarnPieces = 100;
constexpr int kLimitPieces = 150;
constexpr float kWindSpeed = 10;   // arm wound in per second
constexpr float kSteerSpeed = 10;  // pivot and homing travel per second
constexpr float kDragSpeed = 15;   // hand travel after the finger per second
constexpr float kHomingTurn = 0.15f;
// Goals held together hang side by side at the holding point, world units apart.
constexpr Vector3 kHeldSpacing{0.35f, 0.3f, 0};
// Degrees per radian as the pointer angle has always been taken (a hair under 180 / pi).
constexpr float kPointerDegPerRad = 57.29578f;

// Moves `from` towards `to` in x and y by at most `step`; z becomes 0.
Vector3 MoveTowardsXy(Vector3 from, Vector3 to, float step) {
  // From (0, 0) to (3, 4) with a step of 1 the distance is 5, so the result is (0.6, 0.8, 0);
  // within one step it lands exactly on the target.
  Vector2 d{to.x - from.x, to.y - from.y};
  float length = d.magnitude();
  if (length <= step || length == 0) return {to.x, to.y, 0};
  Vector2 p = Vector2{from.x, from.y} + d * (step / length);
  return {p.x, p.y, 0};
}

float DistanceXy(Vector3 a, Vector3 b) {
  return Vector2{a.x - b.x, a.y - b.y}.magnitude();
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negative are the same rotation; flipping the sign makes the blend take
  // the shorter way round.
  if (dot < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  float wa = 1 - t, wb = t;
  // Near 1 the angle is almost zero and dividing by its sine would be unstable, so the plain
  // linear weights are kept and the result is normalised below.
  if (dot < 0.9995f) {
    float theta = std::acos(dot);
    float s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  Quaternion q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
  float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return n > 0 ? Quaternion{q.x / n, q.y / n, q.z / n, q.w / n} : b;
}

bool IsGoalTag(const GameObject& o) {
  return o.CompareTag("WinObj") || o.CompareTag("WinObj2") || o.CompareTag("WinObj3");
}

}  // namespace

bool HandControl::SameColor(Color a, Color b) {
  float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f;
}

Color HandControl::ArmColor() const {
  if (ropeLite && ropeLite->material) return ropeLite->material->color;
  return _ropeEntity ? _ropeEntity->armColor : armColor_;
}

void HandControl::SetArmColor(Color color) {
  armColor_ = color;
  if (_ropeEntity) _ropeEntity->SetArmColor(color);
  if (ropeLite && ropeLite->material) ropeLite->material->color = color;
}

void HandControl::OnAwake() {
  instance = MakeRef(this);
  // The arm makes its renderer when it wakes; a template that wakes the arm first hands it on.
  if (!ropeLite && _ropeEntity) ropeLite = _ropeEntity->gameObject().GetComponent<MeshRenderer>();
  if (ropeLite) {
    ropeLite->sortingOrder = 0;
    Vector3 p = ropeLite->transform().position();
    ropeLite->transform().SetPosition({p.x, p.y, 0});
  }
}

void HandControl::OnStart() {
  if (!joystick) joystick = FixedJoystick::instance.get();
  if (!_levelmanager) _levelmanager = gameObject().GetComponentInParent<HandLevel>();
  if (!_levelmanager) _levelmanager = engine().FindObjectOfType<HandLevel>();
  if (_ropeEntity) maxPiece = _ropeEntity->MaxPieceCount;
  SetArmColor(colorHand);
  soundController = MusicController::instance.get();
  Vector3 p = transform().position();
  originHand = {p.x, p.y};
  if (backEnd) restFromShoulder_ = p - backEnd->transform().position();
  if (hand) spHand = hand->GetComponent<SpriteRenderer>();
}

void HandControl::OnFixedUpdate(float deltaTime) {
  // Runs first because it may set isDrag, which must stop the steering below in this same step.
  ReleaseStep(deltaTime);
  if (DataParam::isDrag || isMovePointStart) return;
  RotateHand(deltaTime);
  RotatePlayer(deltaTime);
  UpdateArmColor();
}

void HandControl::ReleaseStep(float deltaTime) {
  bool pressing = joystick && joystick->isUpMouse;
  bool lost = _levelmanager && _levelmanager->IsLost();
  // The return needs the finger up, a goal touched and the level not lost; letting go without a
  // catch leaves the arm where it is.
  if (pressing || DataParam::isDone == 0 || lost) return;

  DataParam::isDrag = true;
  if (joystick) joystick->SetEnabled(false);
  if (_levelmanager) _levelmanager->OnLetGoWithCatch();
  if (isMovePointStart) {
    // The carried character is home: the hand with its catch comes after it along the arm.
    if (armWindsHome_ && !armWound_) {
      if (_ropeEntity) _ropeEntity->CutRope(kWindSpeed * deltaTime, Direction::BackToFront);
      // One piece or none counts as wound in. Without a rope the arm is wound at once, so OnUpdate
      // is not left waiting.
      armWound_ = !_ropeEntity || _ropeEntity->GetPiecesCount() <= 1;
    }
    return;
  }
  if (!handGetBack) BeginReturn();

  bool fromHand = DataParam::isDone == 1 || DataParam::isDone == 3;
  if (_ropeEntity)
    _ropeEntity->CutRope(kWindSpeed * deltaTime,
                         fromHand ? Direction::BackToFront : Direction::FrontToBack);
  int bends = _levelmanager ? _levelmanager->BendCount() : 0;
  // A hand coming home needs every bend gone, while a carried character may start with one left.
  // Without a level bends is 0, so the move starts at once.
  if (fromHand ? bends <= 0 : bends <= 1) isMovePointStart = true;
}

void HandControl::BeginReturn() {
  if (box) box->isTrigger = true;
  if (soundController) soundController->SoundTouchWinObject();
  handGetBack = true;
  if (_levelmanager) _levelmanager->OnReturnBegins();
  // Whatever was caught comes home in the hand: a goal left behind would say the level was
  // not done. Further stars hang there already; the first catch joins them now.
  for (const Ref<GameObject>& goal : caught_)
    if (goal) Hold(*goal);
  if (DataParam::isDone == 2 && hero && backEnd)
    hero->transform().SetParent(&backEnd->transform(), true);
  if (childOfHand && dropChildOfHand) {
    childOfHand->transform().SetParent(nullptr, true);
    if (currentObj) childOfHand->transform().SetPosition(currentObj->transform().position());
  }
}

// Picks the arm's next colour from its piece count; an empty colour means no change. With maxPiece
// 200, 99 pieces restore the normal colour, 120 give the warning colour, 160 pure red and 200 a
// reset, even for a cyan arm. The limit is tested only from 150 pieces up, so a smaller maxPiece
// still resets at 150.
HandControl::ArmStep HandControl::StepArm(int pieces, int maxPiece, Color current, Color normal,
                                          Color warning) {
  // A cyan arm is touching a goal and keeps its colour whatever the length.
  if (pieces < kWarnPieces) {
    if (SameColor(current, warning) || SameColor(current, kPureRed)) return {normal, false};
  } else if (pieces < kLimitPieces) {
    if (!SameColor(current, warning) && !SameColor(current, kCyan)) return {warning, false};
  } else if (pieces < maxPiece) {
    if (!SameColor(current, kPureRed) && !SameColor(current, kCyan)) return {kPureRed, false};
  } else {
    return {std::nullopt, true};
  }
  return {};
}

void HandControl::UpdateArmColor() {
  ArmStep step = StepArm(CountRopePieces(), maxPiece, ArmColor(), colorHand, colorRed);
  if (step.color) SetArmColor(*step.color);
  if (step.reset) ResetArm();
}

void HandControl::ResetArm() {
  ClearAllRope();
  // The skin hangs on this object, the arm's end: both go home, or the hand would show away
  // from the arm for the rest of the level.
  Vector3 home{originHand.x, originHand.y, 0};
  transform().SetPosition(home);
  if (hand) hand->transform().SetPosition(home);
}

void HandControl::RotateHand(float deltaTime) {
  const PointerState& pointer = engine().pointer();
  if (!pointer.held || !pivot) return;
  Camera* camera = Camera::Main(engine());
  if (!camera) return;
  mousePos = {pointer.position.x, pointer.position.y, 0};
  objectPos = camera->WorldToScreenPoint(pivot->transform().position());
  mousePos.x -= objectPos.x;
  mousePos.y -= objectPos.y;
  // The angle is taken in screen pixels from pivot to pointer. A pointer straight above gives 90;
  // with a rotationOffset of 0 the half angle is 45 degrees, so the rotation about z is (0, 0,
  // 0.707, 0.707).
  angle = std::atan2(mousePos.y, mousePos.x) * kPointerDegPerRad;
  float half = (angle + rotationOffset) * kDegToRad * 0.5f;
  pivot->transform().SetRotation({0, 0, std::sin(half), std::cos(half)});
  Vector3 world = camera->ScreenToWorldPoint({pointer.position.x, pointer.position.y, 0});
  targetPos = {world.x, world.y, 0};
  Vector3 p = pivot->transform().position();
  if (DistanceXy(p, targetPos) > 0.2f)
    pivot->transform().SetPosition(MoveTowardsXy(p, targetPos, deltaTime * kSteerSpeed));
  if (hand)
    hand->transform().SetRotation(
        Slerp(hand->transform().rotation(), pivot->transform().rotation(), deltaTime * 10));
}

void HandControl::RotatePlayer(float deltaTime) {
  if (!joystick) return;
  Vector2 in = joystick->inputVector;
  // inputVector only tells whether the finger has moved; its length does not change the hand's
  // speed.
  if (in.x * in.x + in.y * in.y < 9.9999994e-11f) return;
  // Travel is added to where the hand was at the press, so pressing far from the hand makes no
  // jump. A hand at (1, 2) and a travel of (0.5, -1) aim at (1.5, 1).
  Vector2 end = joystick->direction + joystick->distanceHand;
  // The finger may go on past the edge; the hand waits there, in sight.
  posEnd = InsideView({end.x, end.y, 0});
  transform().SetPosition(MoveTowardsXy(transform().position(), posEnd, deltaTime * kDragSpeed));
}

void HandControl::Hold(GameObject& goal) {
  if (!posOriginal) return;
  goal.transform().SetParent(&posOriginal->transform(), false);
  goal.transform().SetLocalPosition(HeldAt(goal));
  if (auto* c = goal.GetComponent<Collider>()) c->SetEnabled(false);
}

// The place is the number of live catches before this one: the third goal gets place 2 and hangs
// at (0.7, 0.6, 0).
Vector3 HandControl::HeldAt(const GameObject& goal) const {
  float place = 0;
  for (const Ref<GameObject>& held : caught_) {
    if (held.get() == &goal) break;
    if (held) ++place;
  }
  return kHeldSpacing * place;
}

Vector3 HandControl::InsideView(Vector3 target) const {
  Camera* camera = Camera::Main(engine());
  if (!camera) return target;
  Vector3 centre = camera->transform().position();
  // The floor of 0 keeps the lower bound from passing the upper one, which std::clamp does not
  // allow. Size 5, aspect 0.5 and radius 0.5 give half extents of 4.5 high and 2 wide.
  float halfHeight = std::max(camera->orthographicSize - handRadius, 0.0f);
  float halfWidth = std::max(camera->orthographicSize * camera->aspect() - handRadius, 0.0f);
  return {std::clamp(target.x, centre.x - halfWidth, centre.x + halfWidth),
          std::clamp(target.y, centre.y - halfHeight, centre.y + halfHeight), 0};
}

// Runs the last stretch. A carried character takes two legs: backEnd goes to the home point, then
// ReleaseStep winds the arm until armWound_ is set, and the hand travels to its starting offset
// from backEnd.
void HandControl::OnUpdate(float deltaTime) {
  if (!isMovePointStart) return;
  if (hand && posOriginal)
    hand->transform().SetRotation(
        Slerp(hand->transform().rotation(), posOriginal->transform().rotation(), kHomingTurn));
  Transform* home = _levelmanager ? _levelmanager->HomePoint() : nullptr;
  if (!home) return;
  bool carries = DataParam::isDone != 1 && DataParam::isDone != 3;
  // The hand comes home itself, or after the character it carried: to rest beside it.
  Transform* traveller = &transform();
  Vector3 start = home->position();
  if (carries && !armWound_) {
    traveller = backEnd ? &backEnd->transform() : nullptr;
  } else if (carries && backEnd) {
    start = backEnd->transform().position() + restFromShoulder_;
  }
  if (traveller && DistanceXy(traveller->position(), start) > 0.01f) {
    traveller->SetPosition(MoveTowardsXy(traveller->position(), start, deltaTime * kSteerSpeed));
    return;
  }
  if (carries && !armWound_) {
    armWindsHome_ = true;  // the physics steps wind the arm in now
    return;
  }
  if (_levelmanager->ResultShowing()) return;
  if (!SameColor(ArmColor(), colorHand)) SetArmColor(colorHand);
  // Repeats on every update until ResultShowing turns true.
  _levelmanager->OnHome(countCatch);
}

int HandControl::CountRopePieces() const {
  return _ropeEntity ? _ropeEntity->GetPiecesCount() : 0;
}

void HandControl::ClearAllRope() {
  if (_levelmanager) _levelmanager->ClearBends();
}

void HandControl::OnTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  if (o.CompareTag("LoseObj")) {
    // Deadly objects count only before the return starts; a hand already coming home does not
    // report them.
    if (!DataParam::isDrag && !handGetBack && _levelmanager)
      _levelmanager->OnTouchedDeadly(o, other.ClosestPointOnBounds(transform().position()));
    return;
  }
  // A goal is already touched, so this is a further star. It is held at once, while the first
  // catch waits for BeginReturn because OnTriggerExit can still undo it.
  if (DataParam::isDone != 0) {
    if (!o.CompareTag("WinObj")) return;
    currentObj = o.ref();
    caught_.push_back(o.ref());
    Hold(o);
    ++countCatch;
    // Hold does nothing without posOriginal, so the collider is turned off here too, or the star
    // could be counted again.
    other.SetEnabled(false);
    if (_levelmanager) _levelmanager->OnTouchedGoal(o);
    return;
  }
  int kind = o.CompareTag("WinObj")    ? 1
             : o.CompareTag("WinObj2") ? 2
             : o.CompareTag("WinObj3") ? 3
                                       : 0;
  if (kind == 0) return;
  DataParam::isDone = kind;
  SetArmColor(kCyan);
  currentObj = o.ref();
  caught_.push_back(o.ref());
  ++countCatch;
  if (_levelmanager) _levelmanager->OnTouchedGoal(o);
}

void HandControl::OnTriggerExit(Collider& other) {
  if (!IsGoalTag(other.gameObject())) return;
  // Leaving a goal undoes the catch only while the finger is down; after release, exits during the
  // trip home change nothing.
  if (!joystick || !joystick->isUpMouse || handGetBack) return;
  SetArmColor(colorHand);
  DataParam::isDone = 0;
  std::erase(caught_, currentObj);
  currentObj = {};
  --countCatch;
}

void HandControl::OnCollisionEnter(Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("LoseObj")) return;
  if (DataParam::isDrag || handGetBack || collision.contacts.empty()) return;
  if (_levelmanager)
    _levelmanager->OnTouchedDeadly(*collision.gameObject, collision.contacts.front().point);
}

}  // namespace wrapple
