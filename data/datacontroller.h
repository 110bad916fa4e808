#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "data/get_more_game.h"
#include "data/save_data.h"
#include "data/shop_data.h"
#include "engine/event.h"
#include "engine/net/web_request.h"
#include "engine/object.h"

namespace wrapple {

// Owner of everything the game keeps between runs. One lives for the whole process: it reads
// the saved records at creation and writes them back whenever the application loses focus.
class Datacontroller : public Component {
 public:
  static Ref<Datacontroller> instance;

  // Configured on the scene object.
  bool debug = false;
  bool anAds = false;
  bool nutTest = false;
  std::string urlLevelAndroid;
  std::string urlLevelIOS;
  std::string urlAdroid;
  std::string urlIos;
  ShopData shopData;

  wrapple::SaveData saveData;
  std::vector<SaveShop> saveShop;
  SaveMoreGame saveMoreGame;
  SaveProgress saveProgress;
  bool anUI = false;

  std::string url;
  std::string urlLevel;
  std::shared_ptr<WebRequest> wwwLevel;

  std::string strDataLoadPref;
  nlohmann::json jData;
  std::string tempsaveData;
  std::string tempsaveMoreGame;
  std::string tempsaveShop;
  std::string tempsaveProgress;

  // Reads the configured values from the "Datacontroller" and "ShopData" configuration.
  void Configure(const nlohmann::json& values, const nlohmann::json& shop);

  void Awake() override;
  void Start() override;
  void OnApplicationFocus(bool hasFocus) override;

  void LoadAllData();
  void LoadData(const std::string& value);
  void ReadPlayer(const std::string& value);
  void ReadSaveMoreGame(const std::string& value);
  void LoadSaveMoreGame(const std::string& value) { ReadSaveMoreGame(value); }
  void LoadShop(const std::string& value);
  void ReadShop(const std::string& value);
  // Stars and first meetings: what reads of a damaged record is kept, the rest starts afresh.
  void ReadProgress(const std::string& value);
  void SetSaveTemp();
  void SaveData();

  // Cross-promotion (datacontroller_more_game.cpp): the fetched list of promoted games, and
  // the two lists drawn from it once per run: the games not yet opened from a single cell,
  // and every game that can be shown.
  static bool calculate;
  GetMoreGame getMoreGame;
  std::shared_ptr<Texture2D> texture;  // the last icon that arrived
  GetMoreGame moreGameLst;
  GetMoreGame moreGameLstToComingSoon;
  Routine WaitForRequest(std::shared_ptr<WebRequest> request);
  Routine DownloadImage(std::string url, int i);
  void SetImage(const std::string& url, int i);
  // Works out the two lists, at the first menu start of the run; later calls do nothing.
  void CalculateListMoreGameBegin();
  void CreateTestMoreGame();
  // The list and its icons have until the first loading bar fills: what is still on its way
  // then is dropped, and the next run fetches it again.
  void EndMoreGameFetch();
  // Ads become removed for good; the screens that show ad buttons or the banner hear of it.
  void RemoveAdsFunc();
  Event<> adsRemoved;
  // The interstitial pacing gate of the next, replay and back buttons: an ad break passes once
  // more than the gap has gone by since the last interstitial closed (or the launch), and then
  // `interBreak` lets the ad controller offer an interstitial.
  void ShowInter();
  Event<> interBreak;

  // Fetches the remote level catalogue once; the loading screen decides whether it is used.
  Routine WaitForRequestLevel(std::shared_ptr<WebRequest> www);

  // ---- The readers of stored texts, shared by loading and by progress import, so that a
  // file brought from another computer is held to exactly what loading accepts.

  // The store's keys that hold the player's progress: the saved records, then the language
  // the player chose. Progress export and import carry exactly these.
  static const std::vector<std::string>& ProgressKeys();
  // Whether the stored text of `key` reads whole as loading reads it (ReadSavedRecords in
  // data/save_data.h); false with the first thing that would be lost.
  // `shopSize` is the hand-skin catalogue's length. Keys without a record (the language)
  // take any text.
  static bool CheckStoredRecord(const std::string& key, const std::string& text,
                                std::size_t shopSize, std::string& error);
  // The hand-skin catalogue from its configuration, never empty; `error` says why the
  // configured one could not be used.
  static ShopData ReadShopCatalogue(const nlohmann::json& shop, std::string& error);

 private:
  // Logs what a reading lost and keeps its parsed value as the scratch value.
  void Took(const char* key, RecordReading reading);
  // Keys whose stored text held more than was read; the next save that lands says so.
  std::set<std::string> notKept_;

  void StartMoreGameFetch();

  bool moreGameFetchEnded_ = false;
  bool moreGameListPending_ = false;
  int moreGameIconsPending_ = 0;
  std::vector<RoutineHandle> moreGameRoutines_;
};

}  // namespace wrapple
