#pragma once

#include <array>
#include <string>

#include "ui/pop_up_properties.h"

namespace wrapple {

class Animator;
class BouderMoreGame;
class GameController;
class Image;
class MoreGamePanel;
struct LoseCause;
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
  // A win's stars, lit as many as it earned.
  GameObject* starsRow = nullptr;
  std::array<Image*, 3> stars{};
  // What lost the level, in the player's language.
  TextNeedTranslate* causeText = nullptr;
  // Said instead of the encouraging line when the last level of the catalogue was won.
  TextNeedTranslate* endingText = nullptr;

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

 private:
  // Names the cause on the card; none hides the line.
  void ShowCause(const LoseCause* cause);
};

}  // namespace wrapple
