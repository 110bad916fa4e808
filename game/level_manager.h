#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "game/object_lose.h"
#include "hand/hand_level.h"

namespace wrapple {

class BoxDetectedWrap;
class CharController;
class GameController;
class LineRenderer;
class MusicController;
class ObjectLose;
class ObjectShot;
class RopeBase;

enum class Statelevel { begin = 0, lose = 1, win = 2 };

// What ended a lost level, for the result popup to name in the player's language.
struct LoseCause {
  bool known = false;
  bool fewGoals = false;  // home with fewer goals than the level holds
  TypeObj kind = TypeObj::Normal;
  bool byArm = false;  // the arm swept it, rather than the hand touching it
  int caught = 0;
  int total = 0;
  // The translation term: "losecause_<kind>_<hand|arm>" or "losecause_fewgoals".
  std::string Term() const;
};

// The running level: its state and result sequence, the driving of its character, obstacles
// and shooters, the hint line of the first levels, and the list of live rope pieces. The hand
// and its arm play in it through HandLevel and the arm's events.
class LevelManager : public Component, public HandLevel {
 public:
  static Ref<LevelManager> instance;

  int indexSoundFinishToLose = 0;
  int indexSoundFinishToLose2 = 0;
  int indexSoundPopupLose = 0;
  int indexSoundBtnLoseDisplay = 0;
  int indexSoundFinishToWin = 0;
  int indexSoundPopupWin = 0;
  int indexSoundBtnWinDisplay = 0;
  float maxZoomLose = 1;
  float maxZoomWin = 1;
  float speedZoom = 10;
  float speedMoveCam = 1;
  CharController* charController = nullptr;
  Transform* centerWinZoom = nullptr;
  Transform* centerLoseZoom = nullptr;
  Transform* centerLoseZoom2 = nullptr;
  Statelevel _stateLevel = Statelevel::begin;
  std::vector<Ref<GameObject>> lstPiece;
  Transform* pointStart = nullptr;
  GameObject* boxlose = nullptr;
  GameObject* boxnormal = nullptr;
  GameObject* boxWin = nullptr;
  int countObjectWin = 0;
  LineRenderer* hint = nullptr;
  GameObject* tut = nullptr;
  std::vector<Vector3> lstPoshint;
  GameController* _gamecontrol = nullptr;
  MusicController* _musiccontrol = nullptr;
  std::vector<ObjectLose*> objectLose;
  std::vector<BoxDetectedWrap*> boxDetectedWrap;
  std::vector<ObjectShot*> objectShot;
  // The fewest bends of the arm that win the level, as the level check finds them; -1 unknown.
  int parBends = -1;
  // The arm's bends at the moment the finger let go with a catch; -1 before that.
  int bendsAtLetGo = -1;
  // The stars this win earned, 1 to 3; 0 until the level is won.
  int starsEarned = 0;
  LoseCause loseCause;

  // 3 within the par, 2 within two bends more, 1 beyond.
  static int StarsFor(int bends, int par);
  // The kinds the level holds, goals first, each once: goal classes ("WinObj", ...) and
  // obstacle kinds ("Normal", "Laser", ...).
  std::vector<std::string> KindsInLevel() const;
  // A deadly object caught the hand or the arm: the arm keeps its shape from now on.
  void HoldArm();

  void OnStart();
  void OnUpdate(float deltaTime);
  void OnFixedUpdate(float deltaTime);
  void UpdateForLoseObject(float deltaTime);
  void UpdateForShotObject(float deltaTime);
  // Asks for a result: 1 a loss, 2 a win; only the first request of each kind runs.
  void CheckState(int state);
  Routine DelayState(int _sateDl);
  void DisplayLose();
  void DisplayWin();
  void AllObjectConLac(bool play);
  void SetLstPiece(GameObject* _obj);
  int GetLstPiece() const { return static_cast<int>(lstPiece.size()); }
  void ClearWhenDieRope();
  // Fills the lists, the goal count and the hint points from the level's objects.
  void LoadAllHint();
  // Listens to the arm: its bends join the piece list, a deadly sweep loses the level.
  void ConnectArm(RopeBase& arm);

  // What the hand asks and tells.
  bool IsLost() const override { return _stateLevel == Statelevel::lose; }
  int BendCount() const override { return GetLstPiece(); }
  Transform* HomePoint() const override { return pointStart; }
  bool ResultShowing() const override;
  void OnLetGoWithCatch() override;
  void OnReturnBegins() override;
  void OnHome(int caught) override;
  void OnTouchedDeadly(GameObject& deadly, Vector3 point) override;
  void OnTouchedGoal(GameObject& goal) override;
  void ClearBends() override;

 private:
  void ShowHint(bool show);
  void ClearHazards();
  void ResetOutlines();
  float CameraSize() const;
  void EarnStars();
  // The arm bent round a corner during play: a soft tick, at most one a frame.
  void TickBend();
  int lastTickFrame_ = -1;
  std::shared_ptr<ObjectLose> finishLose_;  // the "came back short" record, placed nowhere
};

}  // namespace wrapple
