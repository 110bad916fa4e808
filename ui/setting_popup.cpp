/*
 * Flips the player's settings in the save data and redraws the popup from them, so the widgets
 * hold no state of their own. A switch handler changes its flag, calls DisplaySetting to pick the
 * look, then plays the click. The language is picked in two steps: a tap moves a marker and sets
 * currentLanguageTemp, and the confirm button makes that choice current. Configure has to run
 * before the language panel is built, because the panel makes one icon per configured name.
 */
#include "ui/setting_popup.h"

#include <algorithm>

#include "ads/ads_controller.h"
#include "ads/optinpopup.h"
#include "data/datacontroller.h"
#include "engine/check.h"
#include "engine/engine.h"
#include "engine/localization/localization_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/menu_controller.h"
#include "ui/music_controller.h"
#include "ui/ui_properties.h"

namespace wrapple {

namespace {
constexpr const char* kComponent = "SettingPopUp";

// The saved flags are negative, so true lights the off look. Either object may be null.
void ShowLook(GameObject* on, GameObject* off, bool isOff) {
  if (on) on->SetActive(!isOff);
  if (off) off->SetActive(isOff);
}
}  // namespace

// Appends to the lists without clearing them, so a second call would list the languages twice.
// Without a "languages" value the lists stay as they are and nothing is logged.
void SettingPopUp::Configure(const nlohmann::json& values) {
  Config::Read(values, kComponent, "linkYoutube", linkYoutube);
  auto list = values.find("languages");
  if (list == values.end()) return;
  if (!list->is_array()) {
    Debug::LogError("=====SettingPopUp.languages is not a list; no languages offered=====");
    return;
  }
  for (const auto& entry : *list) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      Debug::LogError("=====SettingPopUp.languages has an entry without a name: " + entry.dump() +
                      "; skipped=====");
      // The entry is dropped before anything is pushed, which keeps the same index pointing at the
      // same language in all the lists.
      continue;
    }
    languageName.push_back(entry["name"].get<std::string>());
    std::string icon, ownName = languageName.back();
    Config::Read(entry, kComponent, "icon", icon);
    Config::Read(entry, kComponent, "ownName", ownName);
    laguageS.push_back(icon);
    languageOwnName.push_back(ownName);
  }
}

// An unknown language comes back unchanged. If a name is listed twice, the first entry with a
// non-empty own name wins.
std::string SettingPopUp::ShownName(const std::string& language) const {
  for (std::size_t i = 0; i < languageName.size() && i < languageOwnName.size(); ++i)
    if (languageName[i] == language && !languageOwnName[i].empty()) return languageOwnName[i];
  return language;
}

// The shortest list sets the limit, so an index below it fits all three. With 5 names and 5 icon
// paths but no panel built yet, the result is 0.
int SettingPopUp::LanguageCount() const {
  return static_cast<int>(std::min({laguageS.size(), languageName.size(), languageIcon.size()}));
}

void SettingPopUp::Click() {
  if (soundController) soundController->SoundClickButton();
}

void SettingPopUp::OpenMe() {
  PopUpProperties::OpenMe();
  AdsController::ShowNativeAdsBottom();
  AdsController::HideBanner();
  DisplaySetting();
  const std::string& current = engine().GetSystem<LocalizationManager>().CurrentLanguage();
  // Finds the index of the language in use. If no entry matches, currentLanguage keeps its earlier
  // value, which starts at 0.
  for (int i = 0; i < LanguageCount(); ++i) {
    if (languageIcon[i]) languageIcon[i]->sprite = laguageS[i];
    if (languageName[i] == current) currentLanguage = i;
  }
  if (languageImg && currentLanguage < LanguageCount())
    languageImg->sprite = laguageS[currentLanguage];
}

void SettingPopUp::DisplaySetting() {
  if (dataController) {
    const SaveData& save = dataController->saveData;
    ShowLook(onMusic, offMusic, save.offmusic);
    ShowLook(onSound, offSound, save.offsound);
    ShowLook(onVibra, offVibra, save.offvibra);
  }
  // Set outside the save data check, so the language name shows even without a data controller.
  if (label) label->text = ShownName(engine().GetSystem<LocalizationManager>().CurrentLanguage());
}

void SettingPopUp::CloseMe() {
  PopUpProperties::CloseMe();
  Click();
}

void SettingPopUp::OnDisable() {
  PopUpProperties::OnDisable();
  // The menu's ads come back as they were; the game scene's (the popup opens there from the
  // pause) without a medium rectangle over the level.
  if (UIProperties* scene = UIProperties::OfScene(engine())) {
    scene->ShowScreenAds();
  } else {
    // Shows again the banner that OpenMe hid.
    AdsController::ShowNativeAdsCenterd();
    AdsController::ShowBanner();
  }
}

void SettingPopUp::BtnMusic() {
  // The flag flips first because DisplaySetting reads it back to choose the look.
  if (dataController) dataController->saveData.offmusic = !dataController->saveData.offmusic;
  DisplaySetting();
  if (soundController) soundController->ChangeSettingMusic();
  Click();
}

void SettingPopUp::BtnSound() {
  if (dataController) dataController->saveData.offsound = !dataController->saveData.offsound;
  DisplaySetting();
  // Applied before the click, so turning sound off is already silent.
  if (soundController) soundController->ChangeSettingSound();
  Click();
}

void SettingPopUp::BtnVibra() {
  // The game reads the flag each time it would vibrate.
  if (dataController) dataController->saveData.offvibra = !dataController->saveData.offvibra;
  DisplaySetting();
  Click();
}

void SettingPopUp::BtnYoutube() {
  engine().application().OpenURL(linkYoutube);
  Click();
}

void SettingPopUp::BtnAdChoices() {
  Click();
  Optinpopup::ShowAdChoices();
}

// Makes the marker a child of the chosen icon and zeroes its local position, so it needs no
// coordinates from the panel's grid. A bad index or a null icon leaves it where it was.
void SettingPopUp::MoveMarkerTo(int index) {
  if (!languageSelect || index < 0 || index >= LanguageCount() || !languageIcon[index]) return;
  languageSelect->transform().SetParent(&languageIcon[index]->transform(), false);
  languageSelect->transform().SetLocalPosition({0, 0, 0});
}

void SettingPopUp::BtnShowMultiLanguage() {
  // Drops a choice that was tapped but not confirmed. With language 1 current, tapping 4 and
  // closing the panel leaves the temporary index at 4; reopening sets it back to 1 and moves the
  // marker there.
  currentLanguageTemp = currentLanguage;
  if (multiLanguagePanel) multiLanguagePanel->SetActive(true);
  MoveMarkerTo(currentLanguageTemp);
}

// Only marks the choice; the localization changes in SelectLanguageBtn.
void SettingPopUp::ClickLanguage(int index) {
  WRAPPLE_BAD_DATA_IF(index < 0 || index >= LanguageCount(), Error,
                      "=====No language at list index " + std::to_string(index) + "=====");
  currentLanguageTemp = index;
  MoveMarkerTo(index);
}

void SettingPopUp::SelectLanguageBtn() {
  currentLanguage = currentLanguageTemp;
  // With an empty list the count is 0, so index 0 stops here before languageName is read.
  if (currentLanguage >= LanguageCount()) return;
  auto& localization = engine().GetSystem<LocalizationManager>();
  const std::string& name = languageName[currentLanguage];
  if (!localization.HasLanguage(name, true)) return;
  localization.SetLanguage(name);
  if (label) label->text = ShownName(localization.CurrentLanguage());
  if (languageImg) languageImg->sprite = laguageS[currentLanguage];
  if (MenuController* menu = MenuController::instance.get()) menu->SetLevelText();
}

void SettingPopUp::BtnCloseMultiLanguage() {
  if (multiLanguagePanel) multiLanguagePanel->SetActive(false);
}

}  // namespace wrapple
