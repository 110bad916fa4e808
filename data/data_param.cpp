#include "data/data_param.h"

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

bool IsEmptyCatalogueText(const std::string& text) {
  return text.empty() || text == "\"\"" || text == "[]";
}

namespace {
// A catalogue that we can play: the right shape and at least one level.
std::optional<CreateLevel> ReadCatalogue(const nlohmann::json& value, std::string& error) {
  CreateLevel catalogue;
  if (!FromJson(value, catalogue, error)) return std::nullopt;
  if (catalogue.info.empty()) {
    error = "it lists no levels";
    return std::nullopt;
  }
  return catalogue;
}
}  // namespace

void DataParam::LoadInfoLevel() {
  if (!wwwLevel || IsEmptyCatalogueText(*wwwLevel)) {
    ReadFromLocal();
    return;
  }
  nlohmann::json parsed = nlohmann::json::parse(*wwwLevel, nullptr, false);
  if (parsed.is_discarded()) {
    jsonError = true;
    ReadFromLocal();
    return;
  }
  json = parsed;
  std::string error;
  auto catalogue = ReadCatalogue(parsed, error);
  if (!catalogue) {
    // Valid JSON of the wrong shape is as unusable as broken JSON.
    jsonError = true;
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
  path = *textAsset;
  if (!IsEmptyCatalogueText(*path)) {
    nlohmann::json parsed = nlohmann::json::parse(*path, nullptr, false);
    std::string error = "it is not JSON";
    std::optional<CreateLevel> catalogue;
    if (!parsed.is_discarded()) catalogue = ReadCatalogue(parsed, error);
    if (catalogue)
      createLevel = std::move(*catalogue);
    else
      Debug::LogError("=====Shipped level catalogue cannot be read, " + error + "=====");
  }
  loadDoneLevel = true;
  Debug::LogError("=======Load info level from local:" + createLevel.version);
}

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
  lastShowInter = 0;
  beginShowInter = 0;
  onBanner = false;
  onMrect = false;
  timeDelayShowAds = 0;
  countShowInter = 0;
  countShowVideo = 0;
}

}  // namespace wrapple
