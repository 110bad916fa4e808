#pragma once

#include <cstddef>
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
  // What typing may put in: anything, or a whole number (digits, a minus sign first).
  enum class ContentType { Standard, IntegerNumber };

  std::string text;
  ContentType contentType = ContentType::Standard;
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
  // Whether a typed character (its first byte and its length in bytes) may go in.
  bool Accepts(char first, std::size_t length) const;
  void EndEdit();
  void Show();

  bool focused_ = false;
};

}  // namespace wrapple
