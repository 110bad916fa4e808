#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ui/pop_up_properties.h"

namespace wrapple {

class Engine;
class Image;
class Text;

// The settings popup: music, sound and vibration switches, the interface language picked
// from a list of language icons, and the maker's video channel.
class SettingPopUp : public PopUpProperties {
 public:
  GameObject* onMusic = nullptr;
  GameObject* offMusic = nullptr;
  GameObject* onSound = nullptr;
  GameObject* offSound = nullptr;
  GameObject* onVibra = nullptr;
  GameObject* offVibra = nullptr;
  Text* label = nullptr;
  Image* languageImg = nullptr;
  // Parallel lists, one entry per language in list order: its icon, its name as the
  // localization knows it, and its entry in the language list.
  std::vector<std::string> laguageS;
  std::vector<std::string> languageName;
  std::vector<Image*> languageIcon;
  // Each language's name in that language, as a player who reads it looks for it ("Español");
  // an entry without one is shown by its localization name.
  std::vector<std::string> languageOwnName;
  GameObject* languageSelect = nullptr;
  GameObject* multiLanguagePanel = nullptr;
  std::string linkYoutube;

  // Reads the configured addresses and the language list from the "SettingPopUp" values.
  void Configure(const nlohmann::json& values);

  void OpenMe() override;
  using PopUpProperties::OpenMe;
  void CloseMe() override;
  void OnDisable() override;

  void DisplaySetting();
  void BtnMusic();
  void BtnSound();
  void BtnVibra();
  void BtnYoutube();
  // The consent form again, so that the player can change the answer about ads.
  void BtnAdChoices();
  void BtnShowMultiLanguage();
  void ClickLanguage(int index);
  void SelectLanguageBtn();
  void BtnCloseMultiLanguage();

  int CurrentLanguageIndex() const { return currentLanguage; }
  // How the list shows a language known by its localization name.
  std::string ShownName(const std::string& language) const;
  int HighlightedLanguageIndex() const { return currentLanguageTemp; }

 private:
  // The number of languages all three lists have.
  int LanguageCount() const;
  void MoveMarkerTo(int index);
  void Click();

  int currentLanguage = 0;
  int currentLanguageTemp = 0;
};

void RegisterSettingTemplate(Engine& engine);

}  // namespace wrapple
