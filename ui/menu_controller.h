#pragma once

#include <cstdint>

#include "engine/ref.h"
#include "ui/ui_properties.h"

namespace wrapple {

class BouderMoreGame;
class Datacontroller;
class MusicController;
class TextNeedTranslate;

// The controller of the main menu: the progress label, play, the level grid, settings and
// remove-ads, the menu's ads, run counting, and a hidden developer unlock.
class MenuController : public UIProperties {
 public:
  // Taps on the hidden control that unlock everything, counted afresh on every menu visit.
  static constexpr int kHackTaps = 10;

  static Ref<MenuController> instance;
  GameObject* loadingPanel = nullptr;
  // 1: the menu opens the level grid as it starts (set by the game's back-to-levels button).
  static int stateUI;
  Datacontroller* _datacontrol = nullptr;
  MusicController* _musicControl = nullptr;
  GameObject* btnRemoveAds = nullptr;
  BouderMoreGame* moreGameObj = nullptr;
  TextNeedTranslate* levelText = nullptr;
  static bool checkSession;
  int countHack = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void SetLevelText();
  void SetStateUI();
  void StateButtonRestore();
  void ActiveSelectMap();
  void BtnTaptoplay();
  void BtnSetting();
  void BtnRemoveAds();
  // Cross-promotion cells call this after a click; the menu has nothing to do then.
  void LoadMoreGame() {}
  void BtnHack();
  // The menu is the last screen: the game closes, saving as the window's close button does.
  void OnBackKey() override;

 private:
  // Levels in the catalogue chosen for this run.
  static int LevelCount();
  std::uint64_t languageListener_ = 0;
};

}  // namespace wrapple
