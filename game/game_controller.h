#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "hand/drag_surface_listener.h"
#include "ui/ui_properties.h"

namespace wrapple {

class Animator;
class Button;
class Camera;
class Datacontroller;
class Graphic;
class Image;
class LevelManager;
class LoseFlash;
class Material;
class MusicController;
class NewThingCard;
class ObjectLose;
class ParticleEffect;
class PausePanel;
class ResultPanel;
class Text;
class TextNeedTranslate;

// The controller of the game scene: loads the current level, sizes the camera, drives the
// level while no popup covers it, handles the gameplay buttons and the rules of progression,
// and zooms the camera while the result popup shows.
class GameController : public UIProperties, public DragSurfaceListener {
 public:
  static Ref<GameController> instance;
  // Missing or refused level templates skipped in a row, across the game scene's reloads.
  static int missingLevelsSkipped;

  GameObject* levelThanksText = nullptr;
  std::vector<const Material*> mats;
  GameObject* particle_Ex = nullptr;
  GameObject* btnShop = nullptr;
  Datacontroller* _datacontrol = nullptr;
  LevelManager* _levelmanager = nullptr;
  GameObject* loadingPanel = nullptr;
  Button* btnHint = nullptr;
  MusicController* _musiccontrol = nullptr;
  TextNeedTranslate* txtCrrLevel = nullptr;
  Animator* view_uigameplay = nullptr;
  Button* btnSkip = nullptr;
  ResultPanel* resultPanel = nullptr;
  int typeScreen = 0;
  std::vector<Graphic*> imageAn;
  std::vector<Graphic*> textAn;
  std::vector<Graphic*> skeAn;
  Color colorAn{0, 0, 0, 0};
  Color colorHien{1, 1, 1, 1};
  int countTabAnUI = 0;
  GameObject* btnAnUI = nullptr;
  Camera* cam = nullptr;
  std::string nameTempFlowFirstOpen;
  LevelManager* level = nullptr;
  std::string pathTemp;
  Vector3 pointZoom;
  float maxOrtho = 0;
  float speedZoom = 0;
  float speedMoveCam = 0;
  bool isClickReplay = false;
  bool isClickNext = false;
  ObjectLose* _loseObjectTemp = nullptr;
  // Where a deadly touch landed: a red flash on the hand or the arm.
  LoseFlash* loseFlash = nullptr;
  // A small burst where the hand reaches a goal.
  ParticleEffect* goalBurst = nullptr;
  GameObject* btnPause = nullptr;
  PausePanel* pausePanel = nullptr;
  // Introduces each kind of goal and hazard the first time a level brings it.
  NewThingCard* newThingCard = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  void BtnHint();
  void EventHint();
  void BtnSkip(const std::string& name);
  void EventSkipLevel();
  void BtnNext();
  void BtnReplay();
  void BtnBackSelectLV();
  // In play: the pause popup. Once the level is decided: back to the level grid, as the
  // result popup's button goes (pacing gate included), once.
  void OnBackKey() override;
  void BtnShop();
  void BtnAnUI();
  void ShowInterIf();
  // `byArm`: the arm swept the deadly object; otherwise the hand touched it.
  void LoseFunc(ObjectLose* _loseObj, Vector3 pointEffect, bool byArm = false);
  void BurstAt(Vector3 point);
  // The pause button: the level stands still under the pause popup until it closes.
  void BtnPause();
  // Whether the level is held still for the player: paused, or a first-meeting card is up.
  bool HoldsTheLevel() const;
  // The first-meeting cards of these kinds, one after the other, over the level.
  void ShowNewThingCardsFor(std::vector<std::string> kinds);
  // A press on the drag surface hides a hint bought with the button. The tutorial's hint line
  // and pointer go only once the finger really drags: a tap leaves the new player their guide.
  void OnDragSurfacePressed() override;
  void OnDragSurfaceDragged(Vector2 travel) override;
  // World units of finger travel that count as a drag rather than a tap.
  static constexpr float kTutorialDrag = 0.3f;
  void ThankForRating() override;
  // The warning paused the pendulums when it opened; they swing again.
  void OnWarningInternetClosed() override;
  void SetEf_Ex(Vector2 other);
  void SetZoomInfo(Transform* _pointZoom, float _maxOrtho, float _speedZoom, float _speedMoveCam);
  void ShowResultPanel(const std::string& nameAnim);
  bool CheckResultPanel() const;
  bool CheckPanelActive() const;
  int CheckScreen();
  void Vibrate();
  void SetHand() override;
  // The game scene's ads after a popup that moved them: the banner, no medium rectangle.
  void ShowScreenAds() override;
  void FirstOpenWin();
  void FirstOpenLose();
  void Loadlevel();
  void AnUI();

  // Aspect class of a screen: -1 up to 6/13, 0 up to 1/2, 1 up to 0.6, 2 wider.
  static int ScreenClass(int width, int height);
  // "00" below 10, "0" below 100, nothing from 100 on.
  static std::string ZeroPrefix(int number);

 private:
  int CatalogueLength() const;
  void ResultZoom(float deltaTime);
  // The level label: the translated "level xx" with the shown level number in place of "xx".
  void SetLevelText();
  void SendFlowFirstOpen(const std::string& what);
  // Hint or skip without a network: the warning opens and the pendulums pause.
  void WarnOffline();
  // Before the first frame of play: a card for each kind of the level not met before.
  void ShowNewThingCards();
  bool started_ = false;
  std::uint64_t languageListener_ = 0;
};

}  // namespace wrapple
