/*
 * Fills and opens the popup that ends a level, and passes its button presses on to the game
 * controller. The animation name given to OpenMe picks the outcome: "LoseAnim" is a loss and any
 * other name a win, which decides the face, buttons, stars, texts, sound and event. OpenMe also
 * copies the level's sound indices into the panel, because EventBtnLoseDisplay runs later from the
 * animation and reads its index there. Native ads are shown on opening and hidden in OnDisable.
 */
#include "game/result_panel.h"

#include "ads/ads_controller.h"
#include "ads/event_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/localization/localize.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_controller.h"
#include "game/level_manager.h"
#include "ui/bouder_more_game.h"
#include "ui/more_game_panel.h"
#include "ui/music_controller.h"
#include "ui/small_components.h"

namespace wrapple {

void ResultPanel::OpenMe(const std::string& nameAnim) {
  AdsController::ShowNativeAdsCenterd();
  if (moreGameObj) moreGameObj->gameObject().SetActive(false);
  if (moreGamePanel) moreGamePanel->Close();
  LoadMoreGame();
  PopUpProperties::OpenMe();
  if (!gameController) gameController = GameController::instance.get();
  if (anim) anim->Play(nameAnim);
  LevelManager* level = gameController ? gameController->_levelmanager : nullptr;
  Datacontroller* data = Datacontroller::instance.get();
  int currentLevel = data ? data->saveData.currentLevel : 0;
  MusicController* music = MusicController::instance.get();
  bool lost = nameAnim == "LoseAnim";
  if (btnNext) btnNext->SetActive(!lost);
  if (btnSkip) btnSkip->SetActive(lost);
  if (winFace) winFace->SetActive(!lost);
  if (loseFace) loseFace->SetActive(lost);
  // currentLevel counts from zero, so with 40 levels in the catalogue winning index 39 gives 40 ==
  // 40 and swaps the encouraging line for the ending text.
  bool lastLevelWon =
      !lost && static_cast<int>(DataParam::createLevel.info.size()) == currentLevel + 1;
  if (starsRow) starsRow->SetActive(!lost);
  int earned = level ? level->starsEarned : 0;
  // Two earned stars light indices 0 and 1 and leave index 2 empty; without a level manager earned
  // is 0 and no star is lit.
  for (int i = 0; i < static_cast<int>(stars.size()); ++i)
    if (stars[i]) stars[i]->sprite = i < earned ? "art/ui/star_big.svg" : "art/ui/star_empty.svg";
  // A win passes null, which hides a cause line left over from an earlier loss.
  ShowCause(lost && level ? &level->loseCause : nullptr);
  if (endingText) endingText->gameObject().SetActive(lastLevelWon);
  if (desText) desText->gameObject().SetActive(!lastLevelWon);
  std::string term;
  if (lost) {
    if (level) {
      // Copied before the sound call below, which takes the popup index; without a level manager
      // the previous values stay.
      indexSoundBtnDisplay = level->indexSoundBtnLoseDisplay;
      indexSoundPopUp = level->indexSoundPopupLose;
    }
    if (music) music->PlaySoundLosePopUp(true, indexSoundPopUp);
    EventController::LOSE_LEVEL_EVENT(currentLevel + 1);
    term = "losedes" + std::to_string(engine().random().Range(1, 10));
    if (desText && desText->localize) desText->localize->SetTerm(term);
    if (gameController) gameController->FirstOpenLose();
  } else {
    if (level) {
      indexSoundBtnDisplay = level->indexSoundBtnWinDisplay;
      indexSoundPopUp = level->indexSoundPopupWin;
    }
    if (music) music->PlaySoundWinPopUp(true, indexSoundPopUp);
    if (lastLevelWon && moreGamePanel) moreGamePanel->Open();
    EventController::WIN_LEVEL_EVENT(currentLevel + 1);
    if (gameController) gameController->FirstOpenWin();
    term = "windes" + std::to_string(engine().random().Range(1, 11));
    if (desText && desText->localize) desText->localize->SetTerm(term);
  }
}

void ResultPanel::ShowCause(const LoseCause* cause) {
  if (!causeText) return;
  bool shown = cause && cause->known;
  causeText->gameObject().SetActive(shown);
  if (!shown || !causeText->localize) return;
  causeText->localize->SetTerm(cause->Term());
  // The counts replace markers inside the translated line, so this must follow SetTerm. With
  // caught 2 and total 3, a line holding "xx/yy" becomes "2/3".
  if (cause->fewGoals && causeText->text) {
    std::string& line = causeText->text->text;
    // Replaces the first occurrence only, and leaves a line without the marker as it is. The 2 in
    // the replace call is the marker's length, so a marker must be two characters long.
    auto put = [&line](const char* marker, int n) {
      if (auto at = line.find(marker); at != std::string::npos)
        line.replace(at, 2, std::to_string(n));
    };
    put("xx", cause->caught);
    put("yy", cause->total);
  }
}

void ResultPanel::BtnNext() {
  if (gameController) gameController->BtnNext();
}
void ResultPanel::BtnReplay() {
  if (gameController) gameController->BtnReplay();
}
void ResultPanel::BtnSelectLevel() {
  if (gameController) gameController->BtnBackSelectLV();
}
void ResultPanel::BtnSkip(const std::string& name) {
  if (gameController) gameController->BtnSkip(name);
}

void ResultPanel::EventBtnLoseDisplay() {
  if (MusicController* music = MusicController::instance.get())
    music->PlaySoundBtnLoseDisplay(true, indexSoundBtnDisplay);
}

void ResultPanel::LoadMoreGame() {
  if (moreGameObj) moreGameObj->ShowFirstNotOpened();
}

void ResultPanel::OnDisable() {
  PopUpProperties::OnDisable();
  Debug::Log("disable result panel");
  AdsController::HideNativeAds();
}

void ResultPanel::RegisterAnimationEvents(AnimationEventTable& table) {
  PopUpProperties::RegisterAnimationEvents(table);
  // The lambdas hold this panel's address, so the table must not call them after the panel is
  // gone.
  table.Add("EventBtnLoseDisplay", [this] { EventBtnLoseDisplay(); });
  table.Add("EventBtnWinDisplay", [this] { EventBtnWinDisplay(); });
  // The opening animation grows the card, not the popup, which keeps its laid-out scale.
  table.AddProperty("cardScale", [this](float s) {
    if (Transform* card = transform().Find("Card")) card->SetLocalScale({s, s, 1});
  });
}

}  // namespace wrapple
