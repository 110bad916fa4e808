#pragma once

#include <string>

#include "engine/object.h"

namespace wrapple {

class IntroPanel;
class ManagerLevelMode1;
class PopUpProperties;
class RatingManager;
class RemoveAdsPopUp;
class SettingPopUp;
class ShopPanel;
class WarningInterNetPanel;

// Base of the scene controllers: owns the scene's popups, each created from its template the
// first time it is shown and reopened afterwards, and watches the network.
class UIProperties : public Component {
 public:
  ManagerLevelMode1* selectLevel = nullptr;
  WarningInterNetPanel* warningInternetPanel = nullptr;
  ShopPanel* shopPanel = nullptr;
  RatingManager* ratePanel = nullptr;
  Transform* parentPopUp = nullptr;
  IntroPanel* introPanel = nullptr;
  SettingPopUp* settingPanel = nullptr;
  RemoveAdsPopUp* removeAdsPopup = nullptr;

  void ShowSelectLevel();
  void ShowRemoveAdsPanel();
  void ShowSettingPanel();
  void ShowWarningInternetPanel();
  void ShowIntroPanel(const std::string& name);
  void ShowShopPanel();
  void ShowRatePanel();

  // Escape (the phone's back button) while none of the scene's popups is open: the scene's
  // own way back. Nothing by default.
  virtual void OnBackKey() {}
  // What the scene's popups tell the controller of their scene. Fewer than five stars: the
  // game scene thanks the player; a scene without a thank-you line says so in the log.
  virtual void ThankForRating() { ReportNoThanks(); }
  static void ReportNoThanks();
  virtual void OnWarningInternetClosed() {}
  // The shop's use button: the scene's hand takes the skin now in use.
  virtual void SetHand() {}
  // The scene's ads again after a popup that moved them: the menu's banner and its medium
  // rectangle in the middle.
  virtual void ShowScreenAds();
  // The controller of the scene in play, if any.
  static UIProperties* OfScene(Engine& engine);

  // True when the device reports no network connection at all.
  bool CheckInterNet() const;
  // Every frame: the no-network warning while the remote switch asks for it and we are offline.
  void ActiveRunTimeWarningInternet();

 protected:
  // The creation rule: the cached popup, or a new one from the template laid out under
  // `parentPopUp`; nullptr (logged) when the path holds no such popup.
  template <class T>
  T* Create(T*& cached, const std::string& path) {
    if (!cached) cached = dynamic_cast<T*>(Instantiate(path));
    return cached;
  }

 private:
  PopUpProperties* Instantiate(const std::string& path);
};

}  // namespace wrapple
