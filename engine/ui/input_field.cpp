/*
 * Edits a UTF-8 string from the engine's typed text and keys, a whole character at a time.
 * Selection drives it: OnSelect starts the focus, Update takes input while it lasts, and Return or
 * deselection finishes through EndEdit. Show then copies the text to the display components on
 * every Update, focused or not.
 */
#include "engine/ui/input_field.h"

#include <cstddef>

#include "engine/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"

namespace wrapple {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx. The two bytes C3 A9 are one character: C3
// starts it, A9 continues it.
bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t CountCharacters(const std::string& s) {
  std::size_t n = 0;
  for (char c : s)
    if (!IsContinuation(c)) ++n;
  return n;
}

}  // namespace

void InputField::Update() {
  Selectable::Update();
  if (focused_) {
    const std::string& typed = engine().typedText();
    for (std::size_t i = 0; i < typed.size();) {
      std::size_t end = i + 1;
      while (end < typed.size() && IsContinuation(typed[end])) ++end;
      if (characterLimit > 0 && CountCharacters(text) >= static_cast<std::size_t>(characterLimit))
        break;
      if (Accepts(typed[i], end - i)) text.append(typed, i, end - i);
      i = end;
    }
    if (engine().GetKeyDown("backspace") && !text.empty()) {
      std::size_t last = text.size() - 1;
      while (last > 0 && IsContinuation(text[last])) --last;
      text.erase(last);
    }
    if (engine().GetKeyDown("return")) {
      EndEdit();
      EventSystem& events = engine().GetSystem<EventSystem>();
      // EndEdit has already dropped the focus, so the OnDeselect that follows does not run
      // onEndEdit twice.
      if (events.currentSelected() == &gameObject()) events.SetSelected(nullptr);
    }
  }
  Show();
}

bool InputField::Accepts(char first, std::size_t length) const {
  if (contentType == ContentType::Standard) return true;
  if (length != 1) return false;
  return (first >= '0' && first <= '9') || (first == '-' && text.empty());
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Cleared directly and not through EndEdit, so this step does not run onEndEdit.
  focused_ = false;
}

void InputField::OnSelect() {
  if (IsInteractable()) focused_ = true;
}

void InputField::OnDeselect() {
  EndEdit();
}

void InputField::EndEdit() {
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text);
}

void InputField::Show() {
  if (textComponent) textComponent->text = text;
  if (placeholder) placeholder->SetEnabled(text.empty());
}

}  // namespace wrapple
