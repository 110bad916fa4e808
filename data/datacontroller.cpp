#include "data/datacontroller.h"

#include "data/data_param.h"
#include "engine/culture.h"
#include "engine/engine.h"
#include "engine/localization/localization_manager.h"

namespace wrapple {

Ref<Datacontroller> Datacontroller::instance;

namespace {
// Stored texts that mean "nothing saved yet".
bool CountsAsEmpty(const std::string& value) {
  return value.empty() || value == "[]";
}

void ReportUnreadable(const char* key, const std::string& reason) {
  Debug::LogError(std::string("=====Saved record ") + key + " cannot be read (" + reason +
                  "), starting it afresh=====");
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
                                                DataParam::SAVEMOREGAME,
                                                LocalizationManager::kStoreKey};
  return keys;
}

Datacontroller::StoredText Datacontroller::ParseRecordText(const std::string& text,
                                                           nlohmann::json& parsed,
                                                           std::string& error) {
  if (CountsAsEmpty(text)) return StoredText::Empty;
  parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) {
    error = "not JSON";
    return StoredText::Unreadable;
  }
  if (parsed.is_null()) {
    error = "null";
    return StoredText::Unreadable;
  }
  return StoredText::Read;
}

bool Datacontroller::ReadShopItems(const nlohmann::json& parsed, std::vector<SaveShop>& items,
                                   std::string& error) {
  std::vector<SaveShop> read = items;
  if (!parsed.is_array()) {
    error = "expected an array, found " + std::string(parsed.type_name());
    return false;
  }
  if (parsed.size() > read.size()) {
    error = std::to_string(parsed.size()) + " items stored for a catalogue of " +
            std::to_string(read.size());
    return false;
  }
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    const auto& element = parsed[i];
    if (element.is_null()) continue;
    SaveShop item;
    // Built in place: GCC 12 misreports "[" + ... + "]" here at -O3 once inlined.
    std::string where = std::to_string(i);
    where.insert(where.begin(), '[');
    where.push_back(']');
    if (!FromJson(element, item, error, where)) return false;
    read[i] = item;
  }
  items = std::move(read);
  return true;
}

bool Datacontroller::CheckStoredRecord(const std::string& key, const std::string& text,
                                       std::size_t shopSize, std::string& error) {
  nlohmann::json parsed;
  const bool isRecord =
      key == DataParam::SAVEDATA || key == DataParam::SAVESHOP || key == DataParam::SAVEMOREGAME;
  if (!isRecord) return true;
  switch (ParseRecordText(text, parsed, error)) {
    case StoredText::Empty:
      return true;
    case StoredText::Unreadable:
      return false;
    case StoredText::Read:
      break;
  }
  if (key == DataParam::SAVEDATA) {
    wrapple::SaveData record;
    return FromJson(parsed, record, error);
  }
  if (key == DataParam::SAVEMOREGAME) {
    SaveMoreGame record;
    return FromJson(parsed, record, error);
  }
  std::vector<SaveShop> items(shopSize, SaveShop{1, false});
  return ReadShopItems(parsed, items, error);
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
  DataParam::lastShowInter = DataParam::beginShowInter = engine().Now();
}

std::optional<nlohmann::json> Datacontroller::ParseStored(const char* key,
                                                          const std::string& value) {
  strDataLoadPref = value;
  nlohmann::json parsed;
  std::string error;
  StoredText read = ParseRecordText(value, parsed, error);
  if (read == StoredText::Empty) return std::nullopt;
  if (!parsed.is_discarded()) jData = parsed;
  if (read == StoredText::Unreadable) {
    ReportUnreadable(key, error);
    return std::nullopt;
  }
  return parsed;
}

void Datacontroller::LoadData(const std::string& value) {
  saveData = {};
  ReadPlayer(value);
}

void Datacontroller::ReadPlayer(const std::string& value) {
  auto parsed = ParseStored(DataParam::SAVEDATA, value);
  if (!parsed) return;
  wrapple::SaveData record;
  std::string error;
  if (FromJson(*parsed, record, error))
    saveData = record;
  else
    ReportUnreadable(DataParam::SAVEDATA, error);
}

void Datacontroller::ReadSaveMoreGame(const std::string& value) {
  Debug::LogError(value);
  auto parsed = ParseStored(DataParam::SAVEMOREGAME, value);
  if (!parsed) return;
  SaveMoreGame record;
  std::string error;
  if (FromJson(*parsed, record, error))
    saveMoreGame = record;
  else
    ReportUnreadable(DataParam::SAVEMOREGAME, error);
}

void Datacontroller::LoadShop(const std::string& value) {
  saveShop.assign(shopData.shopInfo.size(), SaveShop{1, false});
  ReadShop(value);
}

void Datacontroller::ReadShop(const std::string& value) {
  // Entries are replaced only once the whole stored array has been read, so a bad element
  // leaves every entry at its default rather than a mix.
  if (auto parsed = ParseStored(DataParam::SAVESHOP, value)) {
    std::string error;
    if (!ReadShopItems(*parsed, saveShop, error)) ReportUnreadable(DataParam::SAVESHOP, error);
  }
  if (!saveShop.empty()) saveShop[0].unlock = true;
}

void Datacontroller::SetSaveTemp() {
  tempsaveData = WriteRecord(saveData);
  tempsaveMoreGame = WriteRecord(saveMoreGame);
  tempsaveShop = WriteRecord(saveShop);
}

void Datacontroller::SaveData() {
  SetSaveTemp();
  KeyValueStore& store = engine().store();
  // One transaction for the three keys: a crash never leaves a mix of old and new records.
  store.SetString(DataParam::SAVEDATA, tempsaveData);
  store.SetString(DataParam::SAVEMOREGAME, tempsaveMoreGame);
  store.SetString(DataParam::SAVESHOP, tempsaveShop);
  if (!store.Save()) Debug::LogError("=====Saving progress failed: " + store.LastError() + "=====");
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
