/*
 * Turns pointer events into a pressed look and a click, testing interactability separately for
 * each.
 */
#include "engine/ui/button.h"

namespace wrapple {

void Button::Bind(std::string operation, std::function<void()> handler, std::string argument) {
  boundOperation = std::move(operation);
  boundArgument = std::move(argument);
  onClick.AddListener(std::move(handler));
}

void Button::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) SetPressed(true);
}

void Button::OnPointerUp(const PointerEventData&) {
  // No interactable check here, so a button disabled while held is still released.
  SetPressed(false);
}

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace wrapple
