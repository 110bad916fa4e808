#pragma once

#include <functional>
#include <string>

#include "engine/ui/pointer_handlers.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace wrapple {

// A control that runs onClick when pressed and released on it while interactable.
class Button : public Selectable,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
 public:
  UiEvent<> onClick;
  // The game operation the button runs ("BtnNext") and its bound argument ("skip"), by name,
  // so that a scenario can tap a button by what it does.
  std::string boundOperation;
  std::string boundArgument;

  // Names the operation and adds its handler.
  void Bind(std::string operation, std::function<void()> handler, std::string argument = {});

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnPointerClick(const PointerEventData& event) override;
};

}  // namespace wrapple
