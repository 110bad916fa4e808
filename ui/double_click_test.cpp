/*
 * Connects the search buttons to their actions and turns a typed number into a loaded level. Start
 * does this only if the saved switch is already set when it runs. Both double-tap handlers go
 * through IsDoubleClick and share its one timer, while SearchNow answers a single tap.
 */
#include "ui/double_click_test.h"

#include <charconv>

#include "data/datacontroller.h"
#include "data/scene_names.h"
#include "engine/check.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"

namespace wrapple {

void DoubleClickTest::Start() {
  Datacontroller* data = Datacontroller::instance.get();
  if (!data || !data->saveData.searchLevel) return;
  if (BtnEnableSearch) {
    BtnEnableSearch->gameObject().SetActive(true);
    BtnEnableSearch->Bind("GetTestSearch", [this] { GetTestSearch(); });
  }
  if (BtnOnOffUI) {
    BtnOnOffUI->gameObject().SetActive(true);
    BtnOnOffUI->Bind("GetTestON_Off_UI", [this] { GetTestON_Off_UI(); });
  }
  if (BtnSearchNow) BtnSearchNow->Bind("SearchNow", [this] { SearchNow(); });
}

// A counted tap does not move the stored time. Taps at 1.0, 1.2 and 1.35 seconds give false, true,
// false: the third is 0.35 after the first and starts a new pair.
bool DoubleClickTest::IsDoubleClick() {
  const double t = Time::time();
  if (t - lastClickTime <= doubleClickTime) return true;
  lastClickTime = t;
  return false;
}

void DoubleClickTest::GetTestSearch() {
  if (!IsDoubleClick()) return;
  Debug::Log("double true");
  if (SearchZone) SearchZone->SetActive(true);
}

void DoubleClickTest::GetTestON_Off_UI() {
  if (!IsDoubleClick()) return;
  Debug::Log("double true");
  OnUI = !OnUI;
  OnOffFunc(OnUI);
}

void DoubleClickTest::OnOffFunc(bool On) {
  for (GameObject* object : ObjUI)
    if (object) object->SetActive(On);
}

// Blanks are trimmed first, then the whole rest must parse: " +12 " gives 12, while "12a" stops
// early, "+" has no digits, "0" is below 1 and a number too large for int reports an error.
std::optional<int> DoubleClickTest::ReadLevelNumber(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const std::size_t last = text.find_last_not_of(" \t");
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  if (*begin == '+') ++begin;  // from_chars takes a minus sign only
  int value = 0;
  auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop != end || value < 1) return std::nullopt;
  return value;
}

void DoubleClickTest::SearchNow() {
  const std::string typed = InputTextSearch ? InputTextSearch->text : std::string();
  const auto number = ReadLevelNumber(typed);
  // The box stays open for another try.
  WRAPPLE_BAD_DATA_IF(!number, Info,
                      "=====Level search: '" + typed + "' is not a level number=====");
  Datacontroller* data = Datacontroller::instance.get();
  if (!data) return;
  // Levels are typed from 1 but stored from 0, so 7 becomes 6.
  data->saveData.currentLevel = *number - 1;
  if (SearchZone) SearchZone->SetActive(false);
  engine().LoadScene(kGameScene);
}

}  // namespace wrapple
