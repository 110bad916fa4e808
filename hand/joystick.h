#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/pointer_handlers.h"

namespace wrapple {

class RectTransform;

// Which axes of the input vector a stick keeps.
enum class JoystickMode { AllAxis = 0, Horizontal = 1, Vertical = 2 };

// An on-screen stick: an input vector, its axis restriction, a background that
// sets its scale and a knob. The pointer handlers are for stick kinds to fill
// in; here they do nothing.
class Joystick : public Component,
                 public IDragHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler {
 public:
  JoystickMode joystickMode = JoystickMode::AllAxis;
  Vector2 inputVector;
  RectTransform* background = nullptr;  // its width sets the stick's scale
  RectTransform* handle = nullptr;      // placed by its anchored position

  float Horizontal() const { return inputVector.x; }
  float Vertical() const { return inputVector.y; }
  Vector2 Direction() const { return inputVector; }

  void OnDrag(const PointerEventData& /*event*/) override {}
  void OnPointerDown(const PointerEventData& /*event*/) override {}
  void OnPointerUp(const PointerEventData& /*event*/) override {}

  // Drops the axis that joystickMode rules out.
  void ClampJoystick();
};

}  // namespace wrapple
