/*
 * Tints a control's graphic by its state, disabled taking precedence over pressed. Update
 * refreshes it as well, so a direct change to `interactable` shows without a call.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/graphic.h"

namespace wrapple {

void Selectable::OnDisable() {
  // Otherwise a control disabled during a press would come back looking pressed.
  pressed_ = false;
  RefreshTint();
}

void Selectable::SetPressed(bool pressed) {
  pressed_ = pressed;
  RefreshTint();
}

void Selectable::RefreshTint() {
  Graphic* target = targetGraphic ? targetGraphic : gameObject().GetComponent<Graphic>();
  if (!target) return;
  if (!interactable)
    target->SetTint(disabledColor);
  else if (pressed_ && isActiveAndEnabled())
    target->SetTint(pressedColor);
  else
    target->SetTint({});
}

}  // namespace wrapple
