#include "data/datacontroller.h"

#include "data/data_param.h"
#include "engine/culture.h"
#include "engine/engine.h"
#include "engine/localization/localization_manager.h"

namespace wrapple {

Ref<Datacontroller> Datacontroller::instance;

namespace {
// At most this many of a record's problems are spelled out; a hostile text could have thousands.
constexpr std::size_t kProblemsShown = 5;

// One line per record read with problems, so the log says what was lost and why.
void Report(const char* key, const RecordReading& reading) {
  if (!reading.unreadable.empty()) {
    Debug::LogError(std::string("=====Saved record ") + key + " cannot be read (" +
                    reading.unreadable + "), starting it afresh=====");
    return;
  }
  if (reading.problems.empty()) return;
  std::string line = std::string("=====Saved record ") + key + " read in part: ";
  for (std::size_t i = 0; i < reading.problems.size() && i < kProblemsShown; ++i)
    line += (i ? "; " : "") + reading.problems[i];
  if (reading.problems.size() > kProblemsShown)
    line += "; and " + std::to_string(reading.problems.size() - kProblemsShown) + " more";
  Debug::LogError(line + "=====");
}
}  // namespace

void Datacontroller::Configure(const nlohmann::json& values, const nlohmann::json& shop) {
  const std::string me = "Datacontroller";
  Config::Read(values, me, "debug", debug);
  Config::Read(values, me, "anAds", anAds);
  Config::Read(values, me, "nutTest", nutTest);
  Config::Read(values, me, "urlLevelAndroid", urlLevelAndroid);
  Config::Read(values, me, "urlLevelIOS", urlLevelIOS);
  Config::Read(values, me, "urlAdroid", urlAdroid);
  Config::Read(values, me, "urlIos", urlIos);
  std::string error;
  ShopData catalogue = ReadShopCatalogue(shop, error);
  if (!error.empty())
    Debug::LogError("=====Hand-skin catalogue cannot be read (" + error + ")=====");
  // A catalogue set beforehand stays when the configuration has no usable one.
  if ((!shop.empty() && error.empty()) || shopData.shopInfo.empty())
    shopData = std::move(catalogue);
}

ShopData Datacontroller::ReadShopCatalogue(const nlohmann::json& shop, std::string& error) {
  ShopData catalogue;
  if (!shop.empty() && !FromJson(shop, catalogue, error)) catalogue = {};
  if (catalogue.shopInfo.empty()) {
    // The first skin is always usable, so the catalogue is never empty.
    catalogue.shopInfo.push_back({FREE, 1, "art/hands/hand0.svg"});
  }
  return catalogue;
}

const std::vector<std::string>& Datacontroller::ProgressKeys() {
  static const std::vector<std::string> keys = {DataParam::SAVEDATA, DataParam::SAVESHOP,
                                                DataParam::SAVEMOREGAME, DataParam::SAVEPROGRESS,
                                                LocalizationManager::kStoreKey};
  return keys;
}

bool Datacontroller::CheckStoredRecord(const std::string& key, const std::string& text,
                                       std::size_t shopSize, std::string& error) {
  // Read as loading reads it; a record that would lose anything on the way in is refused.
  RecordReading reading;
  if (key == DataParam::SAVEDATA) {
    wrapple::SaveData record;
    reading = ReadSaveData(text, record, shopSize);
  } else if (key == DataParam::SAVEMOREGAME) {
    SaveMoreGame record;
    reading = wrapple::ReadSaveMoreGame(text, record);
  } else if (key == DataParam::SAVESHOP) {
    std::vector<SaveShop> items = NewShopList(shopSize);
    reading = ReadSaveShop(text, items);
  } else if (key == DataParam::SAVEPROGRESS) {
    SaveProgress record;
    reading = ReadSaveProgress(text, record);
  } else {
    return true;  // keys without a record (the language) take any text
  }
  if (!reading.unreadable.empty()) {
    error = reading.unreadable;
    return false;
  }
  if (!reading.problems.empty()) {
    error = reading.problems.front();
    return false;
  }
  return true;
}

void Datacontroller::Awake() {
  Engine& e = engine();
  if (!instance) {
    e.application().targetFrameRate = 300;
    e.logger().SetEnabled(debug);
    e.application().multiTouchEnabled = false;
    Culture::SetCurrent("en-us");
    instance = MakeRef(this);
    e.DontDestroyOnLoad(&gameObject());
    LoadAllData();
  } else {
    // A later copy (its scene was loaded again) leaves at once and loads nothing.
    e.DestroyImmediate(&gameObject());
  }
  url = urlAdroid;
  urlLevel = urlLevelAndroid;
  wwwLevel = WebRequest::Get(urlLevelAndroid);
  wwwLevel->maxBodyBytes = kMaxCatalogueBytes;
}

void Datacontroller::Start() {
  StartCoroutine(WaitForRequestLevel(wwwLevel));
  StartMoreGameFetch();
}

void Datacontroller::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) SaveData();
}

void Datacontroller::LoadAllData() {
  KeyValueStore& store = engine().store();
  LoadData(store.GetString(DataParam::SAVEDATA));
  ReadSaveMoreGame(store.GetString(DataParam::SAVEMOREGAME));
  LoadShop(store.GetString(DataParam::SAVESHOP));
  ReadProgress(store.GetString(DataParam::SAVEPROGRESS));
  DataParam::lastShowInter = DataParam::beginShowInter = engine().Now();
}

void Datacontroller::Took(const char* key, RecordReading reading) {
  Report(key, reading);
  if (reading.lossy()) notKept_.insert(key);
  if (!reading.parsed.is_null()) jData = std::move(reading.parsed);
}

void Datacontroller::LoadData(const std::string& value) {
  saveData = {};
  ReadPlayer(value);
}

void Datacontroller::ReadPlayer(const std::string& value) {
  strDataLoadPref = value;
  Took(DataParam::SAVEDATA, ReadSaveData(value, saveData, shopData.shopInfo.size()));
}

void Datacontroller::ReadSaveMoreGame(const std::string& value) {
  Debug::LogError(value);
  strDataLoadPref = value;
  Took(DataParam::SAVEMOREGAME, wrapple::ReadSaveMoreGame(value, saveMoreGame));
}

void Datacontroller::LoadShop(const std::string& value) {
  saveShop = NewShopList(shopData.shopInfo.size());
  ReadShop(value);
}

void Datacontroller::ReadShop(const std::string& value) {
  strDataLoadPref = value;
  Took(DataParam::SAVESHOP, ReadSaveShop(value, saveShop));
}

void Datacontroller::ReadProgress(const std::string& value) {
  saveProgress = {};
  Took(DataParam::SAVEPROGRESS, ReadSaveProgress(value, saveProgress));
}

void Datacontroller::SetSaveTemp() {
  tempsaveData = WriteRecord(saveData);
  tempsaveMoreGame = WriteRecord(saveMoreGame);
  tempsaveShop = WriteRecord(saveShop);
  // One number per level of the catalogue in play; levels a longer catalogue once had keep
  // theirs.
  SaveProgress progress = saveProgress;
  std::size_t levels = DataParam::createLevel.info.size();
  if (progress.stars.size() < levels) progress.stars.resize(levels, 0);
  tempsaveProgress = WriteRecord(progress);
}

void Datacontroller::SaveData() {
  SetSaveTemp();
  KeyValueStore& store = engine().store();
  // One transaction for the four keys: a crash never leaves a mix of old and new records.
  store.SetString(DataParam::SAVEDATA, tempsaveData);
  store.SetString(DataParam::SAVEMOREGAME, tempsaveMoreGame);
  store.SetString(DataParam::SAVESHOP, tempsaveShop);
  store.SetString(DataParam::SAVEPROGRESS, tempsaveProgress);
  // The store itself reports a failed save; the records stay staged for the next focus loss.
  if (!store.Save()) return;
  for (const std::string& key : notKept_)
    Debug::LogError("=====Saved record " + key +
                    " written again without what could not be read from it at start-up=====");
  notKept_.clear();
}

void Datacontroller::RemoveAdsFunc() {
  saveData.removeAds = true;
  adsRemoved.Invoke();
}

void Datacontroller::ShowInter() {
  if (saveData.removeAds) return;
  DataParam::lastShowInter = engine().Now();
  // A clock set backwards makes the gap negative: no ad until it has caught up.
  double gap = DataParam::lastShowInter - DataParam::beginShowInter;
  if (gap > static_cast<double>(DataParam::timeDelayShowAds)) interBreak.Invoke();
}

Routine Datacontroller::WaitForRequestLevel(std::shared_ptr<WebRequest> www) {
  co_await www->SendWebRequest();
  if (www->isNetworkError || www->isHttpError) {
    Debug::LogError("======WWW Error Level: " + www->error);
    co_return;
  }
  DataParam::wwwLevel = www->text;
  Debug::LogError("=====WWW Level!: " + www->text);
}

}  // namespace wrapple
