/*
 * Zeroes the ruled-out input component in place; AllAxis leaves both untouched.
 */
#include "hand/joystick.h"

namespace wrapple {

void Joystick::ClampJoystick() {
  if (joystickMode == JoystickMode::Horizontal) inputVector.y = 0;
  if (joystickMode == JoystickMode::Vertical) inputVector.x = 0;
}

}  // namespace wrapple
