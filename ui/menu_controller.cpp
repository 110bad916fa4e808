#include "ui/menu_controller.h"

#include "data/datacontroller.h"
#include "ui/music_controller.h"

namespace wrapple {

Ref<MenuController> MenuController::instance;
int MenuController::stateUI = 0;
bool MenuController::checkSession = false;

void MenuController::Awake() {
  if (!instance) instance = MakeRef(this);
  if (!_datacontrol) _datacontrol = Datacontroller::instance.get();
  if (!_musicControl) _musicControl = MusicController::instance.get();
}

void MenuController::Start() {}
void MenuController::Update() {
  ActiveRunTimeWarningInternet();
}
void MenuController::SetLevelText() {}
void MenuController::SetStateUI() {
  if (stateUI == 1) ShowSelectLevel();
}
void MenuController::StateButtonRestore() {}
void MenuController::ActiveSelectMap() {
  ShowSelectLevel();
}
void MenuController::BtnTaptoplay() {
  if (_musicControl) _musicControl->SoundClickButton();
  if (loadingPanel) loadingPanel->SetActive(true);
}
void MenuController::BtnSetting() {
  ShowSettingPanel();
}
void MenuController::BtnRemoveAds() {
  ShowRemoveAdsPanel();
}
void MenuController::BtnHack() {}

}  // namespace wrapple
