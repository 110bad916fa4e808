#pragma once

#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace wrapple {

class Text;

// A one-line text box. A press on it focuses it; while focused it takes the engine's typed
// text (Engine::TypeText) and the keys "backspace" and "return" (Engine::PressKey). Return, or
// a press anywhere else, ends the edit and runs onEndEdit with the text.
class InputField : public Selectable {
 public:
  std::string text;
  Text* textComponent = nullptr;  // shows `text`
  Text* placeholder = nullptr;    // shown while `text` is empty
  int characterLimit = 0;         // in characters; 0: no limit
  UiEvent<const std::string&> onEndEdit;

  bool isFocused() const { return focused_; }

  void Update() override;
  void OnDisable() override;
  void OnSelect() override;
  void OnDeselect() override;

 private:
  void EndEdit();
  void Show();

  bool focused_ = false;
};

}  // namespace wrapple
