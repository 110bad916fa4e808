/*
 * Runs the game scene: it loads the level the save points at, drives it each frame and handles the
 * buttons, popups, ads and result around it. Start calls Loadlevel first, and the rest of the
 * set-up needs the level manager it finds. Update and FixedUpdate pass time to the level only
 * while no blocking popup is open. Next, skip and replay change the saved level index or leave it,
 * then load the scene again, so a new level begins with a new Loadlevel. The index counts from 0,
 * while labels and events use index + 1.
 */
#include "game/game_controller.h"

#include <algorithm>

#include "ads/ads_controller.h"
#include "ads/event_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "data/scene_names.h"
#include "engine/engine.h"
#include "engine/localization/localization_manager.h"
#include "engine/localization/localize.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/char_controller.h"
#include "game/level_manager.h"
#include "game/lose_flash.h"
#include "game/obstacles.h"
#include "game/result_panel.h"
#include "hand/hand_control.h"
#include "hand/rope.h"
#include "ui/later_popups.h"
#include "ui/menu_controller.h"
#include "ui/music_controller.h"
#include "ui/new_thing_card.h"
#include "ui/pause_panel.h"
#include "ui/small_components.h"
#include "ui/warning_internet_panel.h"

namespace wrapple {

Ref<GameController> GameController::instance;
int GameController::missingLevelsSkipped = 0;

int GameController::ScreenClass(int width, int height) {
  float r = static_cast<float>(width) / static_cast<float>(height);
  if (r <= 6.0f / 13.0f) return -1;
  if (r <= 0.5f) return 0;
  if (r <= 0.6f) return 1;
  return 2;
}

std::string GameController::ZeroPrefix(int number) {
  return EventController::ZeroPrefix(number);
}

// Signed on purpose for the callers' arithmetic: for an empty catalogue, length - 1 is -1 rather
// than a huge unsigned value.
int GameController::CatalogueLength() const {
  return static_cast<int>(DataParam::createLevel.info.size());
}

// ---- A. creation

void GameController::Awake() {
  DataParam::isDrag = false;
  DataParam::isDone = 0;
  engine().application().targetFrameRate = 300;
  if (!instance) instance = MakeRef(this);
  if (!_datacontrol) _datacontrol = Datacontroller::instance.get();
  if (!_musiccontrol) _musiccontrol = MusicController::instance.get();
  if (btnAnUI) btnAnUI->SetActive(_datacontrol && _datacontrol->nutTest);
  if (_datacontrol)
    _datacontrol->adsRemoved.Add(*this, [this] {
      if (shopPanel && shopPanel->btnRemoveAds) shopPanel->btnRemoveAds->SetActive(false);
      AdsController::HideBanner();
    });
}

// After the tutorial, a press puts away a hint that was asked for. EventHint makes btnHint
// non-interactable, and that is the sign read here that the hint has been used.
void GameController::OnDragSurfacePressed() {
  Datacontroller* data = Datacontroller::instance.get();
  if (!_levelmanager || !data || data->saveData.tut <= 2) return;
  if (btnHint && !btnHint->interactable && _levelmanager->hint)
    _levelmanager->hint->gameObject().SetActive(false);
}

// During the tutorial, a plain press is not enough: the hint and the tutorial object stay until
// the drag is longer than kTutorialDrag.
void GameController::OnDragSurfaceDragged(Vector2 travel) {
  Datacontroller* data = Datacontroller::instance.get();
  if (!_levelmanager || !data || data->saveData.tut > 2 || travel.magnitude() <= kTutorialDrag)
    return;
  if (_levelmanager->hint) _levelmanager->hint->gameObject().SetActive(false);
  if (_levelmanager->tut) _levelmanager->tut->SetActive(false);
}

void GameController::ThankForRating() {
  if (levelThanksText)
    levelThanksText->SetActive(true);
  else
    ReportNoThanks();
}

void GameController::OnWarningInternetClosed() {
  if (engine().activeSceneName() == kGameScene && _levelmanager)
    _levelmanager->AllObjectConLac(true);
}

// ---- B. first run

void GameController::Start() {
  if (!_datacontrol) return;  // no data singleton: nothing to play
  SaveData& save = _datacontrol->saveData;
  if (save.removeAds)
    AdsController::HideBanner();
  else
    AdsController::ShowBanner();
  // Both conditions must hold: a player still in the tutorial who is on index 3 or later keeps the
  // hint and skip buttons.
  if (save.tut <= 2 && save.currentLevel <= 2) {
    if (btnHint) btnHint->gameObject().SetActive(false);
    if (btnSkip) btnSkip->interactable = false;
  }
  // Loadlevel can leave _levelmanager empty after asking for another scene or finding no
  // catalogue; the return below then skips everything that needs a level.
  Loadlevel();
  cam = Camera::Main(engine());
  CheckScreen();
  // Needs the class CheckScreen has just set. Narrow screens, classes -1 and 0, get the larger
  // size 7.7, the others 6.4.
  if (cam) cam->orthographicSize = typeScreen > 0 ? 6.4f : 7.7f;
  if (!_levelmanager) return;

  if (!resultPanel) {
    if (GameObject* panel = engine().Instantiate("ResultPanel_0", parentPopUp)) {
      resultPanel = panel->GetComponent<ResultPanel>();
      if (resultPanel) {
        resultPanel->SetRect();
        panel->SetActive(false);
      }
    }
  }
  EventController::PLAY_LEVEL_EVENT(save.currentLevel + 1);
  // Only the first session reports the first-launch flow; FirstOpenWin and FirstOpenLose apply the
  // same test.
  if (save.session == 1) SendFlowFirstOpen("play_level_");

  struct Intro {
    int level;
    // A pointer to member, so that one loop can both test and set a different saved flag for each
    // intro.
    bool SaveData::*flag;
    const char* path;
  };
  // Levels here are indices, so 3 is the level the player sees as 4. They differ, so at most one
  // intro matches.
  const Intro intros[] = {{3, &SaveData::showIntro, "IntroPanel_0"},
                          {119, &SaveData::showIntro2, "IntroPanel_1"},
                          {249, &SaveData::showIntro3, "IntroPanel_2"}};
  const Intro* intro = nullptr;
  for (const Intro& i : intros)
    if (save.currentLevel == i.level && !(save.*(i.flag))) intro = &i;
  if (intro) {
    ShowIntroPanel(intro->path);
    // Saved as shown, so that replaying this level does not bring the intro back.
    save.*(intro->flag) = true;
    if (_musiccontrol) {
      _musiccontrol->PlaySoundBG(true, 0);
      if (_musiccontrol->music) _musiccontrol->music->volume = 0.5f;
    }
  } else {
    if (_musiccontrol) _musiccontrol->PlaySoundBG(true, 1);
    // Reached only when no intro is due; rated is set as soon as the panel has been asked for,
    // whatever the player answers.
    if (!save.rated && save.currentLevel == 5) {
      ShowRatePanel();
      save.rated = true;
    }
  }
  // Must follow Loadlevel, because the hand belongs to the character of the loaded level.
  SetHand();
  ShowShopPanel();
  if (btnShop) btnShop->SetActive(true);
  ShowNewThingCards();
  DataParam::typeScreen = typeScreen;
  Debug::Log("type screen:" + std::to_string(typeScreen));
  AnUI();
  started_ = true;
}

// ---- C. loading the level

void GameController::Loadlevel() {
  SaveData& save = _datacontrol->saveData;
  int length = CatalogueLength();
  Debug::Log(std::to_string(length - 1) + "  " + std::to_string(save.currentLevel) + "  " +
             std::to_string(save.hightestLevel));
  // An index outside the catalogue, for example after the catalogue got shorter, starts again at
  // the first level. This also keeps the lookup in info below within range.
  if (save.currentLevel > length - 1 || save.currentLevel < 0) {
    Debug::Log("ve 0");
    save.currentLevel = 0;
  }
  GameObject* created = nullptr;
  if (length > 0) {
    // The catalogue entry names the template, not the index: an entry with prefab 12 loads
    // "AllLevel/level12" wherever it stands in the list.
    pathTemp =
        "AllLevel/level" + std::to_string(DataParam::createLevel.info[save.currentLevel].prefab);
    created = engine().Instantiate(pathTemp, nullptr);
  }
  level = created ? created->GetComponent<LevelManager>() : nullptr;
  if (level) {
    _levelmanager = level;
    SetLevelText();
    // A language change retranslates the label back to its marker; put the number in again.
    // Added after the label's own listener, so it runs after the retranslation.
    if (!languageListener_) {
      // The listener holds a Ref and checks it on each call, so it does nothing once the
      // controller is gone.
      Ref<GameController> self = MakeRef(this);
      languageListener_ = engine().GetSystem<LocalizationManager>().AddListener([self] {
        if (GameController* game = self.get()) game->SetLevelText();
      });
    }
    missingLevelsSkipped = 0;
    _levelmanager->OnStart();
    return;
  }
  // A template that was created but has no LevelManager counts as missing too, and its object must
  // not stay in the scene.
  if (created) engine().Destroy(created);
  Debug::Log("null");
  if (length == 0) {
    // Nothing to play at all: stay on an empty scene rather than reload it forever.
    Debug::LogError("=====The level catalogue is empty=====");
    return;
  }
  // A catalogue whose every template is missing or refused would skip forever: after one pass
  // through it the player goes back to the menu instead.
  if (++missingLevelsSkipped > length) {
    missingLevelsSkipped = 0;
    Debug::LogError("=====No level of the catalogue can be loaded, back to the menu=====");
    engine().LoadScene(kMenuScene);
    return;
  }
  // Compared before currentLevel moves on, so a missing level at the edge of the player's progress
  // does not block it.
  if (save.currentLevel == save.hightestLevel && save.currentLevel < length) ++save.hightestLevel;
  // An index equal to the length passes this test; the range check at the top of the next
  // Loadlevel turns it into 0.
  if (++save.currentLevel > length) save.currentLevel = 0;
  engine().LoadScene(kGameScene);
  Debug::LogError("ko co lv do :D");
}

void GameController::SetLevelText() {
  if (!txtCrrLevel || !txtCrrLevel->localize || !txtCrrLevel->text || !_datacontrol) return;
  // Set again each time to bring the "xx" marker back, since the last call replaced it with a
  // number. With index 4, a label "level xx" becomes "level 5"; a translation without the marker
  // is left as it is.
  txtCrrLevel->localize->SetTerm("level xx");
  std::string& label = txtCrrLevel->text->text;
  auto at = label.find("xx");
  if (at != std::string::npos)
    label.replace(at, 2, std::to_string(_datacontrol->saveData.currentLevel + 1));
}

void GameController::OnDestroy() {
  if (languageListener_)
    engine().GetSystem<LocalizationManager>().RemoveListener(languageListener_);
}

// ---- D. aspect class

int GameController::CheckScreen() {
  const Application& app = engine().application();
  typeScreen = ScreenClass(app.screenWidth, app.screenHeight);
  return typeScreen;
}

// ---- E, F. driving the level

bool GameController::CheckPanelActive() const {
  auto open = [](const PopUpProperties* p) { return p && p->gameObject().activeSelf(); };
  return open(warningInternetPanel) || open(introPanel) || open(ratePanel) || open(shopPanel) ||
         HoldsTheLevel();
}

bool GameController::HoldsTheLevel() const {
  auto open = [](const PopUpProperties* p) { return p && p->gameObject().activeSelf(); };
  return open(pausePanel) || open(newThingCard);
}

void GameController::ShowNewThingCards() {
  if (!DataParam::newThingCards || !_levelmanager) return;
  std::vector<std::string> fresh = NewThingCard::NotSeen(_levelmanager->KindsInLevel());
  // With no unseen kinds, no card is created, so nothing holds the level.
  if (!fresh.empty()) ShowNewThingCardsFor(std::move(fresh));
}

void GameController::ShowNewThingCardsFor(std::vector<std::string> kinds) {
  if (auto* card = Create(newThingCard, "NewThingCard_0")) card->Show(std::move(kinds));
}

void GameController::BtnPause() {
  // Only while the level is played: not over a result, nor twice.
  if (!_levelmanager || _levelmanager->_stateLevel != Statelevel::begin || CheckPanelActive())
    return;
  if (_musiccontrol) _musiccontrol->SoundClickButton();
  PausePanel* pause = Create(pausePanel, "PausePanel_0");
  if (!pause) return;
  // The popup is kept in pausePanel, so its handlers are set only while they are empty and then
  // serve every later opening.
  if (!pause->onRestart) {
    pause->onRestart = [this] { BtnReplay(); };
    pause->onLevels = [this] { BtnBackSelectLV(); };
    pause->onSetting = [this] {
      if (_musiccontrol) _musiccontrol->SoundClickButton();
      ShowSettingPanel();
    };
  }
  pause->OpenMe();
  EventController::FOLLOW_BUTTON_GAMEPLAY("pause");
}

void GameController::ShowScreenAds() {
  AdsController::HideNativeAds();
  if (_datacontrol && _datacontrol->saveData.removeAds)
    AdsController::HideBanner();
  else
    AdsController::ShowBanner();
}

bool GameController::CheckResultPanel() const {
  return resultPanel && resultPanel->gameObject().activeSelf();
}

void GameController::Update() {
  // Stands before the popup test, so it runs even while a popup holds the level.
  ActiveRunTimeWarningInternet();
  if (CheckPanelActive()) return;
  float dt = static_cast<float>(Time::deltaTime());
  if (_levelmanager) _levelmanager->OnUpdate(dt);
  ResultZoom(dt);
}

void GameController::FixedUpdate() {
  if (!CheckPanelActive() && _levelmanager)
    _levelmanager->OnFixedUpdate(static_cast<float>(Time::fixedDeltaTime()));
}

// ---- G. hint

void GameController::WarnOffline() {
  ShowWarningInternetPanel();
  _levelmanager->AllObjectConLac(false);  // the warning's close lets them swing again
  Debug::LogError("show warning internet popup");
}

void GameController::BtnHint() {
  if (!_levelmanager) return;
  if (_musiccontrol) _musiccontrol->SoundClickButton();
  // With anAds set, the hint comes at once without a video, and the button event below is not
  // sent.
  if (_datacontrol->anAds) {
    EventHint();
    return;
  }
  // Despite its name, a true result leads to the offline warning.
  if (CheckInterNet()) {
    WarnOffline();
  } else {
    AdsController::ShowVideo({*this, [this] { EventHint(); }}, "hint");
  }
  EventController::FOLLOW_BUTTON_GAMEPLAY("hint");
}

void GameController::EventHint() {
  // Tested again because this can run as the video's callback, later than the test in BtnHint.
  if (!_levelmanager) return;
  if (_levelmanager->hint) _levelmanager->hint->gameObject().SetActive(true);
  if (btnHint) btnHint->interactable = false;
  DataParam::levelHintOrSkip = _datacontrol->saveData.currentLevel + 1;
  EventController::AB_HINT(++DataParam::countHint);
}

// ---- H. skip

void GameController::BtnSkip(const std::string& name) {
  if (!_levelmanager) return;
  if (_datacontrol->anAds) {
    EventSkipLevel();
    return;
  }
  if (CheckInterNet()) {
    WarnOffline();
  } else {
    if (_musiccontrol) _musiccontrol->SoundClickButton();
    AdsController::ShowVideo({*this, [this] { EventSkipLevel(); }}, name);
  }
  EventController::FOLLOW_BUTTON_GAMEPLAY(name);
}

void GameController::EventSkipLevel() {
  if (_musiccontrol) {
    _musiccontrol->StopAllMusic();
    _musiccontrol->StopAllSound();
  }
  SaveData& save = _datacontrol->saveData;
  int length = CatalogueLength();
  // Skipping counts as a tutorial step; tut stops rising at 3.
  if (save.tut <= 2) ++save.tut;
  DataParam::levelHintOrSkip = save.currentLevel + 1;
  // The highest level rises only when the skipped one is the highest reached, so this must precede
  // the increment. With 10 levels and both values at 9, the highest becomes 10 and the current
  // wraps to 0.
  if (save.currentLevel == save.hightestLevel && save.currentLevel < length) ++save.hightestLevel;
  if (++save.currentLevel >= length) save.currentLevel = 0;
  engine().LoadScene(kGameScene);
}

// ---- I. next and replay

void GameController::BtnNext() {
  // The scene loads asynchronously, so the button can be pressed again meanwhile; without this
  // flag a second press would move on two levels.
  if (isClickNext) return;
  isClickNext = true;
  if (_musiccontrol) _musiccontrol->SoundClickButton();
  SaveData& save = _datacontrol->saveData;
  // Wraps after the last level: with 10 levels, index 9 goes to 0. The highest level is not
  // touched here.
  if (++save.currentLevel >= CatalogueLength()) save.currentLevel = 0;
  if (_musiccontrol) {
    _musiccontrol->StopAllMusic();
    _musiccontrol->StopAllSound();
  }
  engine().LoadSceneAsync(kGameScene);
  _datacontrol->ShowInter();
  EventController::FOLLOW_BUTTON_GAMEPLAY("next");
}

void GameController::BtnReplay() {
  // Guards against a second press during the asynchronous load. The saved index stays, so the same
  // level loads again.
  if (isClickReplay) return;
  isClickReplay = true;
  if (_musiccontrol) {
    _musiccontrol->SoundClickButton();
    _musiccontrol->StopAllMusic();
    _musiccontrol->StopAllSound();
  }
  engine().LoadSceneAsync(kGameScene);
  _datacontrol->ShowInter();
  EventController::FOLLOW_BUTTON_GAMEPLAY("replay");
}

// ---- J. back to the level grid

void GameController::BtnBackSelectLV() {
  if (!_levelmanager) return;
  AdsController::HideBanner();
  if (_musiccontrol) _musiccontrol->SoundClickButton();
  // Static, so the value outlives this scene.
  MenuController::stateUI = 1;
  if (loadingPanel) {
    // An active loading panel is also what OnBackKey takes as the sign that the way back has
    // begun.
    loadingPanel->SetActive(true);
    loadingPanel->transform().SetAsLastSibling();
  }
  if (_musiccontrol) {
    _musiccontrol->PlaySoundBG(true, 0);
    _musiccontrol->StopAllSound();
  }
  EventController::FOLLOW_BUTTON_GAMEPLAY("selectlevel");
  _datacontrol->ShowInter();
}

void GameController::OnBackKey() {
  if (loadingPanel && loadingPanel->activeSelf()) return;  // already on the way back
  // In play the back key pauses, as the pause button does; the popup's ways on are the
  // player's choice. Once the level is decided it goes back to the grid.
  if (_levelmanager && _levelmanager->_stateLevel == Statelevel::begin) {
    BtnPause();
    return;
  }
  BtnBackSelectLV();
}

void GameController::BtnShop() {
  if (shopPanel) shopPanel->OpenMe();
  EventController::FOLLOW_BUTTON_GAMEPLAY("icon_shop_click");
}

// ---- K. test toggle

void GameController::BtnAnUI() {
  // Every second press switches anUI, as the counter goes back to 0 on reaching 2.
  if (++countTabAnUI > 1) {
    countTabAnUI = 0;
    _datacontrol->anUI = !_datacontrol->anUI;
    AnUI();
  }
}

// Also called from Start, so a scene loaded while anUI is set starts with its graphics in colorAn.
void GameController::AnUI() {
  Color c = _datacontrol && _datacontrol->anUI ? colorAn : colorHien;
  for (auto* list : {&imageAn, &textAn, &skeAn})
    for (Graphic* g : *list)
      if (g) g->color = c;
}

void GameController::ShowInterIf() {
  _datacontrol->ShowInter();
}

// ---- L. losing

void GameController::LoseFunc(ObjectLose* _loseObj, Vector3 pointEffect, bool byArm) {
  // Must come before SetEf_Ex, which shows nothing while isDrag is false.
  DataParam::isDrag = true;
  if (_musiccontrol) _musiccontrol->SoundTouchLoseObj();
  SetEf_Ex({pointEffect.x, pointEffect.y});
  _loseObjectTemp = _loseObj;
  // Only the first hit of a level records the cause, holds the arm and flashes. Later hits still
  // reach CheckState and OnLose, but cannot replace what the player is told.
  if (_levelmanager && !_levelmanager->loseCause.known) {
    LoseCause& cause = _levelmanager->loseCause;
    cause.known = true;
    cause.kind = _loseObj ? _loseObj->CauseKind() : TypeObj::Normal;
    cause.byArm = byArm;
    // The arm stays as it was hit and the spot that touched flashes red, so the player sees
    // what went wrong.
    _levelmanager->HoldArm();
    HandControl* hand =
        _levelmanager->charController ? _levelmanager->charController->hand : nullptr;
    // The flash gets one target at most: the arm when byArm is true, otherwise the hand's sprite.
    // Without a hand both are null and only the point is passed.
    if (loseFlash)
      loseFlash->Flash(pointEffect, !byArm && hand ? hand->spHand : nullptr,
                       byArm && hand ? hand->_ropeEntity : nullptr);
  }
  if (_levelmanager) _levelmanager->CheckState(1);
  if (_loseObjectTemp) _loseObjectTemp->OnLose();
}

void GameController::BurstAt(Vector3 point) {
  if (!goalBurst) return;
  // Moves in x and y only; the effect keeps its own depth.
  goalBurst->transform().SetPosition({point.x, point.y, goalBurst->transform().position().z});
  goalBurst->gameObject().SetActive(true);
  goalBurst->Play();
}

void GameController::SetEf_Ex(Vector2 other) {
  // An effect that is already active is not moved, so a second hit leaves it at the first spot.
  if (DataParam::isDrag && particle_Ex && !particle_Ex->activeSelf()) {
    particle_Ex->transform().SetPosition({other.x, other.y, 0});
    particle_Ex->SetActive(true);
  }
}

// ---- M. result zoom

void GameController::SetZoomInfo(Transform* _pointZoom, float _maxOrtho, float _speedZoom,
                                 float _speedMoveCam) {
  Vector3 target = _pointZoom ? _pointZoom->position() : Vector3{};
  // Keeps the camera's own z, so the move in ResultZoom never changes its depth; -10 stands in
  // when there is no camera.
  float z = cam ? cam->transform().position().z : -10;
  // The camera aims slightly left of and above the target: a target at (2, 1) gives (1.78, 2.33).
  pointZoom = {target.x - 0.22f, target.y + 1.33f, z};
  maxOrtho = _maxOrtho;
  speedZoom = _speedZoom;
  speedMoveCam = _speedMoveCam;
}

void GameController::ResultZoom(float deltaTime) {
  // Reaching maxOrtho ends the camera's move as well as the zoom.
  if (!cam || !CheckResultPanel() || cam->orthographicSize >= maxOrtho) return;
  cam->orthographicSize += speedZoom * deltaTime;
  float t = std::clamp(speedMoveCam, 0.0f, 1.0f);
  Vector3 p = cam->transform().position();
  // Each frame covers the fraction t of the distance still left: with t at 0.1 and 10 units to go,
  // the first step is 1 and the next 0.9. The clamp keeps the camera from overshooting.
  cam->transform().SetPosition(p + (pointZoom - p) * t);
  if (cam->orthographicSize >= maxOrtho) cam->orthographicSize = maxOrtho;
}

void GameController::ShowResultPanel(const std::string& nameAnim) {
  if (resultPanel) resultPanel->OpenMe(nameAnim);
}

void GameController::Vibrate() {
  // The saved flag is inverted: offvibra set means no pulse.
  if (_datacontrol && !_datacontrol->saveData.offvibra) engine().application().HapticPulse();
}

void GameController::SetHand() {
  if (!_levelmanager || !_levelmanager->charController || !_datacontrol) return;
  HandControl* hand = _levelmanager->charController->hand;
  const auto& skins = _datacontrol->shopData.shopInfo;
  int index = _datacontrol->saveData.currentHand;
  // A saved index outside the shop's list leaves the hand with the sprite it was built with.
  if (hand && hand->spHand && index >= 0 && index < static_cast<int>(skins.size()))
    hand->spHand->sprite = skins[index].sp;
}

// ---- N. first-launch flow

void GameController::SendFlowFirstOpen(const std::string& what) {
  int n = _datacontrol->saveData.currentLevel + 1;
  nameTempFlowFirstOpen = ZeroPrefix(n);
  EventController::FLOW_FIRST_OPEN(what + nameTempFlowFirstOpen + std::to_string(n));
}

void GameController::FirstOpenWin() {
  if (_datacontrol && _datacontrol->saveData.session == 1) SendFlowFirstOpen("win_level_");
}

void GameController::FirstOpenLose() {
  if (_datacontrol && _datacontrol->saveData.session == 1) SendFlowFirstOpen("lose_level_");
}

}  // namespace wrapple
