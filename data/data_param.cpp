/*
 * Holds process-wide game state in static members and fills the level catalogue among them.
 * LoadInfoLevel tries the text in wwwLevel first and turns to ReadFromLocal, which reads a shipped
 * text asset, when that text is absent, empty or rejected. Either route writes createLevel only
 * after a successful read, so a rejected text leaves the earlier catalogue in place.
 * ResetForLaunch puts the state back to its starting values.
 */
#include "data/data_param.h"

#include <set>

#include "engine/engine.h"

namespace wrapple {

CreateLevel DataParam::createLevel;
std::optional<std::string> DataParam::wwwLevel;
std::optional<nlohmann::json> DataParam::json;
bool DataParam::jsonError = false;
std::optional<std::string> DataParam::path;
std::optional<std::string> DataParam::textAsset;
bool DataParam::loadDoneLevel = false;
bool DataParam::opengamebegin = false;
bool DataParam::warningInternetRunTime = false;
bool DataParam::isDrag = false;
int DataParam::isDone = 0;
int DataParam::typeScreen = 0;
int DataParam::countHint = 0;
bool DataParam::ShowAppOpenFirstTimeOpenGame = false;
bool DataParam::newThingCards = true;
int DataParam::levelHintOrSkip = 0;
bool DataParam::displayBtnShop = false;
std::optional<std::string> DataParam::test_native_ads;
bool DataParam::onAppOpen = false;
double DataParam::lastShowInter = 0;
double DataParam::beginShowInter = 0;
bool DataParam::onBanner = false;
bool DataParam::onMrect = false;
float DataParam::timeDelayShowAds = 0;
int DataParam::countShowInter = 0;
int DataParam::countShowVideo = 0;

std::function<bool(int prefab)> DataParam::levelLoadable;

namespace {
// True when some entry's template can be built; every entry counts when nobody can tell.
bool HasLoadableLevel(const CreateLevel& catalogue) {
  // An unset std::function throws when called, so this test must come first.
  if (!DataParam::levelLoadable) return true;
  std::set<int> tried;
  // Each template is asked about at most once, and the first success ends the search: prefabs 3,
  // 3, 7 lead to one call for 3 and, if that fails, one for 7.
  for (const auto& entry : catalogue.info)
    if (tried.insert(entry.prefab).second && DataParam::levelLoadable(entry.prefab)) return true;
  return false;
}
}  // namespace

void DataParam::LoadInfoLevel() {
  if (!wwwLevel || IsEmptyCatalogueText(*wwwLevel)) {
    ReadFromLocal();
    return;
  }
  std::string error;
  nlohmann::json parsed;
  auto catalogue = ReadCatalogueText(*wwwLevel, error, &parsed);
  // Kept even when the catalogue is rejected below, since the text may be valid JSON of another
  // shape. Text that gave no value leaves the earlier json alone.
  if (!parsed.is_null()) json = std::move(parsed);
  // One loadable level is enough; entries that cannot be loaded stay in the list.
  if (catalogue && !HasLoadableLevel(*catalogue)) {
    catalogue.reset();
    error = "none of its levels can be loaded";
  }
  if (!catalogue) {
    // Valid JSON of the wrong shape is as unusable as broken JSON.
    jsonError = true;
    // The prefix test keeps plain parse failures out of the log; a message such as "it lists no
    // levels" is logged.
    if (error.rfind("it is not JSON", 0) != 0)
      Debug::LogError("=====Remote level catalogue not used, " + error + "=====");
    ReadFromLocal();
    return;
  }
  createLevel = std::move(*catalogue);
  loadDoneLevel = true;
}

void DataParam::ReadFromLocal() {
  path = "Level";
  textAsset = Engine::Current().resources().LoadText("TextAsset/" + *path);
  if (!textAsset) return;
  // From here path holds the asset's text, no longer its name.
  path = *textAsset;
  if (!IsEmptyCatalogueText(*path)) {
    std::string error;
    auto catalogue = ReadCatalogueText(*path, error);
    if (catalogue)
      createLevel = std::move(*catalogue);
    else
      Debug::LogError("=====Shipped level catalogue cannot be read, " + error + "=====");
  }
  loadDoneLevel = true;
  Debug::LogError("=======Load info level from local:" + createLevel.version);
}

// levelLoadable is left out, so an installed check survives the reset. Note that newThingCards
// starts as true, unlike the other flags.
void DataParam::ResetForLaunch() {
  createLevel = CreateLevel{};
  wwwLevel.reset();
  json.reset();
  jsonError = false;
  path.reset();
  textAsset.reset();
  loadDoneLevel = false;
  opengamebegin = false;
  warningInternetRunTime = false;
  displayBtnShop = false;
  test_native_ads.reset();
  onAppOpen = false;
  isDrag = false;
  isDone = 0;
  typeScreen = 0;
  countHint = 0;
  levelHintOrSkip = 0;
  ShowAppOpenFirstTimeOpenGame = false;
  newThingCards = true;
  lastShowInter = 0;
  beginShowInter = 0;
  onBanner = false;
  onMrect = false;
  timeDelayShowAds = 0;
  countShowInter = 0;
  countShowVideo = 0;
}

}  // namespace wrapple
