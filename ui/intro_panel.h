#pragma once

#include "ui/pop_up_properties.h"

namespace wrapple {

class Engine;

// The intro popups. Still a plain panel with a close control.
class IntroPanel : public PopUpProperties {
 public:
  virtual void CloseMeButPlayMusic() { CloseMe(); }
};

void RegisterIntroTemplates(Engine& engine);

}  // namespace wrapple
