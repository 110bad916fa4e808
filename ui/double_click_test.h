#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"

namespace wrapple {

class Button;
class InputField;

// The developer's level search, dormant until the hidden unlock sets the saved switch: a double
// tap on one button opens a box where a level number is typed and played, a double tap on the
// other hides or shows a set of interface objects (for screen recordings).
class DoubleClickTest : public Component {
 public:
  Button* BtnEnableSearch = nullptr;
  Button* BtnSearchNow = nullptr;
  Button* BtnOnOffUI = nullptr;
  GameObject* SearchZone = nullptr;
  std::vector<GameObject*> ObjUI;
  InputField* InputTextSearch = nullptr;

  void Start() override;

  void GetTestSearch();
  void GetTestON_Off_UI();
  void OnOffFunc(bool On);
  void SearchNow();

  // The level number in typed text: a whole decimal number of at least 1, blanks around it
  // allowed; nullopt for anything else.
  static std::optional<int> ReadLevelNumber(const std::string& text);

 private:
  // True when this tap comes within the double-tap time of the last tap that did not count.
  bool IsDoubleClick();

  double doubleClickTime = 0.3;  // seconds of game time
  double lastClickTime = 0;
  bool OnUI = true;
};

// Marks an interface object for the developer tools; it does nothing.
class TestUI : public Component {};

}  // namespace wrapple
