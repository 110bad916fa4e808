#pragma once

#include "engine/math.h"
#include "engine/ref.h"
#include "hand/joystick.h"

namespace wrapple {

class DragSurfaceListener;
class MusicController;

// The game scene's drag surface. A press remembers where the hand is and moves
// the surface (and the stick drawn on it) to the finger; the hand then follows
// the finger's travel since the press, in world units. A press also plays the
// stretch sound and tells the screen it lies on (which hides the level's hint line).
class FixedJoystick : public Joystick {
 public:
  static Ref<FixedJoystick> instance;

  bool isUpMouse = false;  // a finger is down on the surface
  MusicController* _musiccontrol = nullptr;
  DragSurfaceListener* gameController = nullptr;  // the game scene's controller
  Vector2 direction;                              // finger travel since the press, world units
  Vector2 distanceHand;                           // the hand's world position at the press
  RectTransform* rect = nullptr;      // rest place: the surface goes back there on release
  RectTransform* joyStick = nullptr;  // the visual that SetUpJoystick puts at the rest place

  void Awake() override;
  void Start() override;

  void OnDrag(const PointerEventData& event) override;
  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;

  // Puts the stick at the rest place with its knob centred. Meant to be bound
  // to a control.
  void SetUpJoystick();

 private:
  // The main camera's world point of a screen position (the screen point itself
  // without one).
  Vector2 WorldPoint(Vector2 screen) const;
  mutable bool warnedNoCamera_ = false;
};

}  // namespace wrapple
