#include "ui/menu_controller.h"

#include <algorithm>
#include <limits>

#include "ads/ads_controller.h"
#include "ads/app_open_ad_manager.h"
#include "ads/event_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "engine/engine.h"
#include "engine/localization/localization_manager.h"
#include "engine/localization/localize.h"
#include "ui/bouder_more_game.h"
#include "ui/later_popups.h"
#include "ui/music_controller.h"
#include "ui/small_components.h"

namespace wrapple {

Ref<MenuController> MenuController::instance;
int MenuController::stateUI = 0;
bool MenuController::checkSession = false;

namespace {

void ReplaceAll(std::string& text, const std::string& marker, const std::string& with) {
  for (auto at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + with.size()))
    text.replace(at, marker.size(), with);
}

}  // namespace

int MenuController::LevelCount() {
  return static_cast<int>(DataParam::createLevel.info.size());
}

void MenuController::Awake() {
  if (!instance) instance = MakeRef(this);
  if (!_datacontrol) _datacontrol = Datacontroller::instance.get();
  if (!_musicControl) _musicControl = MusicController::instance.get();
  if (_datacontrol) _datacontrol->adsRemoved.Add(*this, [this] { StateButtonRestore(); });
}

void MenuController::Start() {
  SetStateUI();
  StateButtonRestore();
  if (_datacontrol) _datacontrol->CalculateListMoreGameBegin();
  if (moreGameObj) moreGameObj->ShowFirstNotOpened();
  SetLevelText();
  if (!checkSession && _datacontrol) {
    // A count at its largest stays there rather than wrap to a negative one.
    int& session = _datacontrol->saveData.session;
    if (session < std::numeric_limits<int>::max()) ++session;
    checkSession = true;
  }
  if (!DataParam::ShowAppOpenFirstTimeOpenGame) {
    AppOpenAdManager::Instance().ShowAdIfAvailable();
    DataParam::ShowAppOpenFirstTimeOpenGame = true;
  }
  // A language change retranslates the label back to its marker; put the numbers in again.
  // Added after the label's own listener, so it runs after the retranslation.
  Ref<MenuController> self = MakeRef(this);
  languageListener_ = engine().GetSystem<LocalizationManager>().AddListener([self] {
    if (MenuController* menu = self.get()) menu->SetLevelText();
  });
}

void MenuController::OnDestroy() {
  if (languageListener_)
    engine().GetSystem<LocalizationManager>().RemoveListener(languageListener_);
}

void MenuController::Update() {
  ActiveRunTimeWarningInternet();
}

void MenuController::SetLevelText() {
  if (!levelText || !levelText->localize || !levelText->text || !_datacontrol) return;
  levelText->localize->SetTerm("level xx");
  const int total = LevelCount();
  const int h = _datacontrol->saveData.hightestLevel;
  const int n = h < total ? h + 1 : h;
  ReplaceAll(levelText->text->text, "xx", std::to_string(n) + "/" + std::to_string(total));
}

void MenuController::SetStateUI() {
  if (stateUI == 1) ShowSelectLevel();
}

void MenuController::StateButtonRestore() {
  if (!_datacontrol) return;
  if (!_datacontrol->saveData.removeAds) {
    AdsController::ShowBanner();
    // The medium rectangle would sit on top of a grid that opened by itself.
    if (!(selectLevel && selectLevel->gameObject().activeSelf()))
      AdsController::ShowNativeAdsCenterd();
    return;
  }
  AdsController::HideBanner();
  if (btnRemoveAds) btnRemoveAds->SetActive(false);
  if (selectLevel && selectLevel->btnRemoveAds) selectLevel->btnRemoveAds->SetActive(false);
}

void MenuController::ActiveSelectMap() {
  ShowSelectLevel();
}

void MenuController::BtnTaptoplay() {
  if (_musicControl) _musicControl->SoundClickButton();
  // Play opens the level the label above it names; a level won and left by the grid stays
  // current until then, and the grid is the way back to it.
  if (_datacontrol && LevelCount() > 0) {
    SaveData& save = _datacontrol->saveData;
    save.currentLevel = std::clamp(save.hightestLevel, 0, LevelCount() - 1);
  }
  if (loadingPanel) loadingPanel->SetActive(true);
  EventController::FOLLOW_BUTTON_MAIN("taptoplay");
}

void MenuController::BtnSetting() {
  ShowSettingPanel();
  if (_musicControl) _musicControl->SoundClickButton();
  EventController::FOLLOW_BUTTON_MAIN("setting");
}

void MenuController::BtnRemoveAds() {
  EventController::FOLLOW_BUTTON_MAIN("main_removeads_click");
  ShowRemoveAdsPanel();
  if (_musicControl) _musicControl->SoundClickButton();
}

void MenuController::BtnHack() {
  if (!_datacontrol) return;
  const int total = LevelCount();
  SaveData& save = _datacontrol->saveData;
  if (save.hightestLevel >= total) return;
  if (++countHack < kHackTaps) return;
  save.hightestLevel = total;
  Debug::LogError("=====hightestLevel: " + std::to_string(save.hightestLevel) + "=====");
  auto& shop = _datacontrol->saveShop;
  const std::size_t skins = std::min(shop.size(), _datacontrol->shopData.shopInfo.size());
  for (std::size_t i = 0; i < skins; ++i) shop[i].unlock = true;
  save.searchLevel = true;
}

void MenuController::OnBackKey() {
  if (loadingPanel && loadingPanel->activeSelf()) return;  // a level is on its way
  engine().application().Quit();
}

}  // namespace wrapple
