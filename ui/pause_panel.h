#pragma once

#include <functional>

#include "ui/pop_up_properties.h"

namespace wrapple {

class Engine;

// The game scene's pause: a covering popup, so the level stands still while it is open, with
// the ways on from there. What the three ways out do belongs to the scene that opened it.
class PausePanel : public PopUpProperties {
 public:
  std::function<void()> onRestart;
  std::function<void()> onLevels;
  std::function<void()> onSetting;

  void BtnResume();
  void BtnRestart();
  void BtnPauseLevels();
  void BtnPauseSetting();

 private:
  void Click();
};

// Builds the "PausePanel_0" template.
void RegisterPauseTemplate(Engine& engine);

}  // namespace wrapple
