#pragma once

#include <string>

#include "ui/pop_up_properties.h"

namespace wrapple {

class Animator;
class BouderMoreGame;
class GameController;
class MoreGamePanel;
class TextNeedTranslate;

// The popup that closes every level: its win or lose face, an encouraging line, the result
// sound, and the next / skip / replay / level-grid buttons.
class ResultPanel : public PopUpProperties {
 public:
  GameController* gameController = nullptr;
  int indexSoundBtnDisplay = 0;
  int indexSoundPopUp = 0;
  GameObject* btnNext = nullptr;
  GameObject* btnSkip = nullptr;
  Animator* anim = nullptr;
  MoreGamePanel* moreGamePanel = nullptr;
  BouderMoreGame* moreGameObj = nullptr;
  TextNeedTranslate* desText = nullptr;
  // The two faces: shown on a win, shown on a loss.
  GameObject* winFace = nullptr;
  GameObject* loseFace = nullptr;

  using PopUpProperties::OpenMe;
  void OpenMe(const std::string& nameAnim) override;
  void BtnNext();
  void BtnReplay();
  void BtnSelectLevel();
  void BtnSkip(const std::string& name);
  void EventBtnLoseDisplay();
  void EventBtnWinDisplay() {}
  // Fills the single cross-promotion cell with the first game not opened yet, or hides it.
  void LoadMoreGame();
  void OnDisable() override;
  void RegisterAnimationEvents(AnimationEventTable& table) override;
};

}  // namespace wrapple
