#include "data/datacontroller.h"

#include "data/data_param.h"
#include "engine/culture.h"
#include "engine/engine.h"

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
  ShopData catalogue;
  std::string error;
  if (!shop.empty() && FromJson(shop, catalogue, error))
    shopData = std::move(catalogue);
  else if (!shop.empty())
    Debug::LogError("=====Hand-skin catalogue cannot be read (" + error + ")=====");
  if (shopData.shopInfo.empty()) {
    // The first skin is always usable, so the catalogue is never empty.
    shopData.shopInfo.push_back({FREE, 1, "art/hands/hand0.svg"});
  }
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
  if (CountsAsEmpty(value)) return std::nullopt;
  nlohmann::json parsed = nlohmann::json::parse(value, nullptr, false);
  if (parsed.is_discarded()) {
    ReportUnreadable(key, "not JSON");
    return std::nullopt;
  }
  jData = parsed;
  if (parsed.is_null()) {
    ReportUnreadable(key, "null");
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
    std::vector<SaveShop> read = saveShop;
    std::string error;
    if (!parsed->is_array()) {
      error = "expected an array, found " + std::string(parsed->type_name());
    } else if (parsed->size() > read.size()) {
      error = std::to_string(parsed->size()) + " items stored for a catalogue of " +
              std::to_string(read.size());
    } else {
      for (std::size_t i = 0; i < parsed->size() && error.empty(); ++i) {
        const auto& element = (*parsed)[i];
        if (element.is_null()) continue;
        SaveShop item;
        // Built in place: GCC 12 misreports "[" + ... + "]" here at -O3 once inlined.
        std::string where = std::to_string(i);
        where.insert(where.begin(), '[');
        where.push_back(']');
        if (FromJson(element, item, error, where)) read[i] = item;
      }
    }
    if (error.empty())
      saveShop = std::move(read);
    else
      ReportUnreadable(DataParam::SAVESHOP, error);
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
