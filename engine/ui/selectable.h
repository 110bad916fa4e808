#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace wrapple {

class Graphic;

// The base of controls the player can press or focus (Button, InputField). The event system
// selects the nearest interactable one under a press; its target graphic shows the state.
class Selectable : public Component {
 public:
  bool interactable = true;
  Graphic* targetGraphic = nullptr;  // nullptr: the first graphic of this object
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  bool pressed() const { return pressed_; }

  void OnEnable() override { RefreshTint(); }
  void OnDisable() override;
  void Update() override { RefreshTint(); }

  // Called by the event system when this control becomes, or stops being, the selected one.
  virtual void OnSelect() {}
  virtual void OnDeselect() {}

 protected:
  void SetPressed(bool pressed);
  void RefreshTint();

 private:
  bool pressed_ = false;
};

}  // namespace wrapple
