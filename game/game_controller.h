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
class Material;
class MusicController;
class ObjectLose;
class ResultPanel;
class Text;
class TextNeedTranslate;

// The controller of the game scene: loads the current level, sizes the camera, drives the
// level while no popup covers it, handles the gameplay buttons and the rules of progression,
// and zooms the camera while the result popup shows.
class GameController : public UIProperties, public DragSurfaceListener {
 public:
  static Ref<GameController> instance;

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
  // Back to the level grid, as the result popup's button goes (pacing gate included), once.
  void OnBackKey() override;
  void BtnShop();
  void BtnAnUI();
  void ShowInterIf();
  void LoseFunc(ObjectLose* _loseObj, Vector3 pointEffect);
  // A press on the drag surface hides the hint line: in the tutorial with its pointer, later
  // only a hint bought with the button.
  void OnDragSurfacePressed() override;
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
  bool started_ = false;
  std::uint64_t languageListener_ = 0;
};

}  // namespace wrapple
