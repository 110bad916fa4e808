/*
 * Runs one level from its start to a win or a loss. LoadAllHint collects the hazards, crates and
 * character from the level's tree, and has to run before OnStart and the update methods, which
 * walk those lists. During play, events of the hand and arm are passed on to the game controller
 * and the music. OnHome decides the result, and CheckState starts the DelayState coroutine, which
 * changes the state, records progress and, after a short wait, plays the ending. The character
 * then reports back through onResultDisplay, which opens the result panel.
 */
#include "game/level_manager.h"

#include <algorithm>

#include "ads/event_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "game/char_controller.h"
#include "game/game_controller.h"
#include "game/obstacles.h"
#include "hand/hand_control.h"
#include "hand/rope.h"
#include "ui/music_controller.h"

namespace wrapple {

Ref<LevelManager> LevelManager::instance;

namespace {
// Null when no data controller exists, so each caller tests it before use.
SaveData* Save() {
  Datacontroller* data = Datacontroller::instance.get();
  return data ? &data->saveData : nullptr;
}
// Both counters must be low. DelayState adds to tut on a win only while it is 2 or less, so it
// stops at 3 and the hint no longer opens by itself, even on a replay of level 1.
bool InTutorial() {
  SaveData* s = Save();
  return s && s->tut <= 2 && s->currentLevel <= 2;
}
}  // namespace

void LevelManager::OnStart() {
  if (!instance) instance = MakeRef(this);
  if (!_musiccontrol) _musiccontrol = MusicController::instance.get();
  if (!_gamecontrol) _gamecontrol = GameController::instance.get();
  ShowHint(InTutorial());
  StartCoroutine(DelayState(0));
  for (ObjectLose* o : objectLose) o->OnStart();
  for (ObjectShot* s : objectShot) s->OnStart();
  if (charController) {
    // The callback captures this manager, so the character must not call it after the manager is
    // gone.
    charController->onResultDisplay = [this](bool win) { win ? DisplayWin() : DisplayLose(); };
    // The arm's callbacks are put in place before the character's OnStart, so nothing the arm does
    // from then on goes unheard.
    if (charController->hand && charController->hand->_ropeEntity)
      ConnectArm(*charController->hand->_ropeEntity);
    charController->OnStart();
  }
}

// Builds a text key. Too few goals has a key of its own and ignores kind and byArm; otherwise the
// key joins the kind's name with "_arm" or "_hand".
std::string LoseCause::Term() const {
  if (fewGoals) return "losecause_fewgoals";
  return std::string("losecause_") + ObjectLose::KindName(kind) + (byArm ? "_arm" : "_hand");
}

// With a par of 3, up to 3 bends earn 3 stars, 4 or 5 earn 2, and 6 or more earn 1. A negative par
// means none is known, and gives 3 stars whatever the bends.
int LevelManager::StarsFor(int bends, int par) {
  if (par < 0 || bends <= par) return 3;
  return bends <= par + 2 ? 2 : 1;
}

// Lists each kind once, in order of first appearance: goal tags, then active deadly objects, then
// the shot kind if a shooter has a projectile object.
std::vector<std::string> LevelManager::KindsInLevel() const {
  std::vector<std::string> kinds;
  auto add = [&](const std::string& kind) {
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  };
  if (boxWin)
    for (Transform* goal : boxWin->transform().children())
      for (const char* tag : {"WinObj", "WinObj2", "WinObj3"})
        if (goal->gameObject().CompareTag(tag)) add(tag);
  for (ObjectLose* o : objectLose)
    if (o && o->gameObject().activeInHierarchy()) add(ObjectLose::KindName(o->CauseKind()));
  for (ObjectShot* s : objectShot)
    if (s && s->objectLost) add(ObjectLose::KindName(TypeObj::Shot));
  return kinds;
}

void LevelManager::HoldArm() {
  if (charController && charController->hand && charController->hand->_ropeEntity)
    charController->hand->_ropeEntity->HoldPose();
}

void LevelManager::ConnectArm(RopeBase& arm) {
  // A null piece still goes to SetLstPiece, which then just drops empty entries; only a real new
  // piece makes a sound.
  arm.onPiecesChanged = [this](GameObject* piece) {
    SetLstPiece(piece);
    if (piece) TickBend();
  };
  // A sweep is told to whichever game controller runs, as a touch of the hand is.
  arm.onSweptDeadly = [](GameObject& deadly, Vector3 point) {
    if (GameController* game = GameController::instance.get())
      game->LoseFunc(deadly.GetComponent<ObjectLose>(), point, true);
  };
}

void LevelManager::TickBend() {
  // Only bends the player makes: none while the arm winds in or after the level is decided.
  if (DataParam::isDrag || !_musiccontrol) return;
  // Several bends can form in one frame; remembering the frame number lets them sound once.
  int frame = static_cast<int>(Time::frameCount());
  if (frame == lastTickFrame_) return;
  lastTickFrame_ = frame;
  _musiccontrol->SoundBend();
}

bool LevelManager::ResultShowing() const {
  return _gamecontrol && _gamecontrol->CheckResultPanel();
}

// Puts the hint and its pointer away together, but only if the hint is showing; otherwise the
// pointer is left as it is.
void LevelManager::OnLetGoWithCatch() {
  if (hint && hint->gameObject().activeSelf()) {
    hint->gameObject().SetActive(false);
    if (tut) tut->SetActive(false);
  }
}

void LevelManager::OnReturnBegins() {
  // Counted now, before the arm winds in and loses its bends; EarnStars later rates the level by
  // this number.
  bendsAtLetGo = BendCount();
  if (charController) charController->PlayCloseIdea();
}

// A win needs every goal that LoadAllHint counted: with 2 goals, coming home with 1 is a loss.
void LevelManager::OnHome(int caught) {
  if (caught >= countObjectWin) {
    CheckState(2);
    return;
  }
  // A cause recorded earlier is kept, so too few goals is named only when nothing else explains
  // the loss.
  if (!loseCause.known) loseCause = {true, true, TypeObj::Normal, false, caught, countObjectWin};
  // DelayState takes the ending's name from an ObjectLose, but no object caused this loss. This
  // one stands in for it, is made once, and is owned by the member because the controller gets
  // only a plain pointer. It must be handed over before CheckState, which leads to the code that
  // reads it.
  if (!finishLose_) {
    finishLose_ = std::make_shared<ObjectLose>();
    finishLose_->loseAnimName = "finishToLose1";
  }
  if (_gamecontrol) _gamecontrol->_loseObjectTemp = finishLose_.get();
  CheckState(1);
}

void LevelManager::OnTouchedDeadly(GameObject& deadly, Vector3 point) {
  if (_gamecontrol) _gamecontrol->LoseFunc(deadly.GetComponent<ObjectLose>(), point);
}

void LevelManager::OnTouchedGoal(GameObject& goal) {
  if (_musiccontrol) _musiccontrol->SoundTouchGoal();
  if (_gamecontrol) _gamecontrol->BurstAt(goal.transform().position());
}

// Destroys the pieces and then forgets them; ClearWhenDieRope alone empties the list without
// destroying anything.
void LevelManager::ClearBends() {
  for (auto& piece : lstPiece)
    if (piece) engine().Destroy(piece.get());
  ClearWhenDieRope();
}

void LevelManager::ShowHint(bool show) {
  if (hint) hint->gameObject().SetActive(show);
  if (tut) tut->SetActive(show);
}

void LevelManager::OnUpdate(float deltaTime) {
  if (charController) charController->OnUpdate(deltaTime);
  // Hazards stand still while isDrag is set, but the character above is updated regardless.
  if (!DataParam::isDrag) {
    UpdateForLoseObject(deltaTime);
    UpdateForShotObject(deltaTime);
  }
}

void LevelManager::OnFixedUpdate(float deltaTime) {
  if (charController) charController->OnFixedUpdate(deltaTime);
}

void LevelManager::UpdateForLoseObject(float deltaTime) {
  for (ObjectLose* o : objectLose) o->TypeObjectFunc(deltaTime);
}

void LevelManager::UpdateForShotObject(float deltaTime) {
  for (ObjectShot* s : objectShot) s->OnUpdate(deltaTime);
}

// Takes 0 for begin, 1 for a loss and 2 for a win; DelayState ignores other numbers.
void LevelManager::CheckState(int state) {
  StartCoroutine(DelayState(state));
}

float LevelManager::CameraSize() const {
  Camera* camera = Camera::Main(engine());
  return camera ? camera->orthographicSize : 0;
}

void LevelManager::ResetOutlines() {
  for (BoxDetectedWrap* b : boxDetectedWrap) b->SetOutline(0);
}

// Runs after a win as well as a loss. Deadly objects go only if they are flagged for it and have a
// parent object to switch off; a shooter's projectile object is always hidden.
void LevelManager::ClearHazards() {
  for (ObjectLose* o : objectLose)
    if (o->disableWhenLose && o->myParent) o->myParent->SetActive(false);
  for (ObjectShot* s : objectShot)
    if (s->objectLost) s->objectLost->gameObject().SetActive(false);
}

Routine LevelManager::DelayState(int _sateDl) {
  if (_sateDl == 0) {
    _stateLevel = Statelevel::begin;
    co_return;
  }
  if (_sateDl != 1 && _sateDl != 2) co_return;
  bool win = _sateDl == 2;
  // A repeat of the same result stops here. The new state is set below before the first wait, so a
  // second call during the half second already sees it and cannot count the win twice.
  if (_stateLevel == (win ? Statelevel::win : Statelevel::lose)) co_return;
  SaveData* save = Save();

  std::string name = "finishToWin";
  if (win) {
    if (save && save->tut <= 2) ++save->tut;
    if (_gamecontrol)
      _gamecontrol->SetZoomInfo(centerWinZoom, CameraSize() + maxZoomWin, speedZoom, speedMoveCam);
  } else {
    // The name picks more than the animation: it also selects the zoom target here and the sound
    // after the wait. Without a losing object it falls back to "finishToLose1".
    name = _gamecontrol && _gamecontrol->_loseObjectTemp
               ? _gamecontrol->_loseObjectTemp->loseAnimName
               : std::string("finishToLose1");
    Transform* target = name == "finishToLose1" ? centerLoseZoom : centerLoseZoom2;
    if (_gamecontrol)
      _gamecontrol->SetZoomInfo(target, CameraSize() + maxZoomLose, speedZoom, speedMoveCam);
  }
  if (_gamecontrol && _gamecontrol->view_uigameplay)
    _gamecontrol->view_uigameplay->Play("OffUI_Gameplay");
  _stateLevel = win ? Statelevel::win : Statelevel::lose;
  if (_gamecontrol && _gamecontrol->btnHint) _gamecontrol->btnHint->gameObject().SetActive(false);
  ShowHint(false);
  // Opens the next level only when the newest open one is won and another follows. In a list of
  // 20, winning level 19 opens 20, while winning 20 or replaying 5 changes nothing.
  if (win && save && save->currentLevel == save->hightestLevel &&
      save->currentLevel < static_cast<int>(DataParam::createLevel.info.size()))
    ++save->hightestLevel;
  if (win) EarnStars();
  ResetOutlines();
  if (!win)
    for (ObjectLose* o : objectLose) o->StopConLac();

  // State, stars and camera are settled at once; the character's ending, vibration, sound and
  // removal of hazards follow half a second later.
  co_await WaitForSeconds(0.5);

  if (charController) charController->Result(name, false);
  if (win) {
    if (_gamecontrol) _gamecontrol->Vibrate();
    if (_musiccontrol) _musiccontrol->PlaySoundFinishToWin(true, indexSoundFinishToWin);
  } else {
    if (_musiccontrol)
      _musiccontrol->PlaySoundFinishToLose(
          true, name == "finishToLose1" ? indexSoundFinishToLose : indexSoundFinishToLose2);
    if (_gamecontrol) _gamecontrol->Vibrate();
  }
  ClearHazards();
}

void LevelManager::EarnStars() {
  // A negative bendsAtLetGo means no count was taken. The par itself is then used, which gives 3
  // stars. starsEarned is set even when there is no data controller to save it.
  starsEarned = StarsFor(bendsAtLetGo < 0 ? std::max(parBends, 0) : bendsAtLetGo, parBends);
  Datacontroller* data = Datacontroller::instance.get();
  if (!data) return;
  int level = data->saveData.currentLevel;
  data->saveProgress.Earn(level, starsEarned);
}

void LevelManager::DisplayLose() {
  if (_gamecontrol) _gamecontrol->ShowResultPanel("LoseAnim");
}

void LevelManager::DisplayWin() {
  if (_gamecontrol) _gamecontrol->ShowResultPanel("WinPanel_anim");
  EventController::AF_LEVEL_ACHIEVED();
}

void LevelManager::AllObjectConLac(bool play) {
  for (ObjectLose* o : objectLose) {
    if (o->typeObj != TypeObj::ConLac || !o->tween) continue;
    if (play)
      o->tween->Play();
    else
      o->tween->TogglePause();
  }
}

// Clears out empty references on each call, so the list does not grow with pieces that are gone.
// Null adds nothing.
void LevelManager::SetLstPiece(GameObject* _obj) {
  std::erase_if(lstPiece, [](const Ref<GameObject>& piece) { return !piece; });
  if (_obj) lstPiece.push_back(_obj->ref());
}

void LevelManager::ClearWhenDieRope() {
  ResetOutlines();
  lstPiece.clear();
}

// Rebuilds every list from the level's tree. Each is cleared first, so a second call neither
// doubles entries nor keeps pointers from an earlier tree.
void LevelManager::LoadAllHint() {
  lstPoshint.clear();
  if (hint) {
    for (Transform* point : hint->transform().children()) lstPoshint.push_back(point->position());
    hint->SetPositions(lstPoshint);
  }
  objectLose.clear();
  objectShot.clear();
  if (boxlose)
    for (Transform* child : boxlose->transform().children()) {
      // A child can hold both a deadly object and a shooter, so both are looked for. Only found
      // components are stored, which is why the loops elsewhere can use most entries without a
      // null test.
      if (auto* o = child->gameObject().GetComponentInChildren<ObjectLose>(true))
        objectLose.push_back(o);
      if (auto* s = child->gameObject().GetComponentInChildren<ObjectShot>(true))
        objectShot.push_back(s);
    }
  boxDetectedWrap.clear();
  if (boxnormal)
    for (Transform* child : boxnormal->transform().children())
      if (child->childCount() > 0)
        if (auto* b = child->GetChild(0)->gameObject().GetComponent<BoxDetectedWrap>())
          boxDetectedWrap.push_back(b);
  // Every direct child of boxWin counts as a goal to bring home, so anything else placed there
  // would make the level impossible to win.
  countObjectWin = boxWin ? boxWin->transform().childCount() : 0;
  charController = gameObject().GetComponentInChildren<CharController>(true);
}

}  // namespace wrapple
