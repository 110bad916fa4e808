#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "data/save_progress.h"
#include "engine/json_record.h"

namespace wrapple {

// The player's saved record. A new record is the first-run state: everything false or 0.
struct SaveData {
  bool offmusic = false;
  bool offsound = false;
  bool offvibra = false;
  bool removeAds = false;
  bool showIntro = false;
  bool rated = false;
  bool showIntro2 = false;
  bool showIntro3 = false;
  bool searchLevel = false;
  int currentLevel = 0;
  int session = 0;
  int hightestLevel = 0;
  int tut = 0;
  int currentHand = 0;
  int countVideoForRemoveAds = 0;
};

// Saved state of one hand-skin catalogue item.
struct SaveShop {
  int countVideo = 0;
  bool unlock = false;
};

// The cross-promotion record: promoted games the player has opened.
struct SaveMoreGame {
  std::vector<int> indexClicked;
};

template <>
struct RecordFields<SaveData> {
  static constexpr auto fields = std::make_tuple(
      Field("offmusic", &SaveData::offmusic), Field("offsound", &SaveData::offsound),
      Field("offvibra", &SaveData::offvibra), Field("removeAds", &SaveData::removeAds),
      Field("showIntro", &SaveData::showIntro), Field("rated", &SaveData::rated),
      Field("showIntro2", &SaveData::showIntro2), Field("showIntro3", &SaveData::showIntro3),
      Field("searchLevel", &SaveData::searchLevel), Field("currentLevel", &SaveData::currentLevel),
      Field("session", &SaveData::session), Field("hightestLevel", &SaveData::hightestLevel),
      Field("tut", &SaveData::tut), Field("currentHand", &SaveData::currentHand),
      Field("countVideoForRemoveAds", &SaveData::countVideoForRemoveAds));
};

template <>
struct RecordFields<SaveShop> {
  static constexpr auto fields = std::make_tuple(Field("countVideo", &SaveShop::countVideo),
                                                 Field("unlock", &SaveShop::unlock));
};

template <>
struct RecordFields<SaveMoreGame> {
  static constexpr auto fields =
      std::make_tuple(Field("indexClicked", &SaveMoreGame::indexClicked));
};

// Reading the stored texts. Whatever a text holds, reading never fails as a whole: every value
// that can be read is kept, each one that cannot keeps its new-record value, and what was lost
// is said in the reading's lines.

// The stored texts of a player's progress, by their keys "savedata", "savemoregame", "saveshop"
// and "saveprogress"; an absent key is the empty text.
struct StoredTexts {
  std::string savedata;
  std::string savemoregame;
  std::string saveshop;
  std::string saveprogress;
};

// What became of one stored text.
struct RecordReading {
  bool stored = false;                // something was stored (not empty, not "[]")
  std::string unreadable;             // why none of it could be read; empty when it could
  std::vector<std::string> problems;  // values not read as stored, one line each
  nlohmann::json parsed;              // the text as a generic value (null when not read)

  // Writing the record again keeps less than the text held.
  bool lossy() const { return !unreadable.empty() || !problems.empty(); }
};

// The longest stored text we read; no record of ours comes near it.
constexpr std::size_t kMaxStoredRecordBytes = 1024u * 1024u;

// Each reads one text onto the record given, which holds its new-record values. Stored numbers
// outside their meaningful ranges take the nearest value in range (a negative level reads as 0,
// `tut` stops at 3, `currentHand` names an item of a catalogue of `shopItems`).
RecordReading ReadSaveData(const std::string& text, SaveData& out, std::size_t shopItems);
RecordReading ReadSaveMoreGame(const std::string& text, SaveMoreGame& out);
// `out` holds one default entry per catalogue item; stored elements overwrite them by position,
// null elements and elements past the end of the catalogue leave them.
RecordReading ReadSaveShop(const std::string& text, std::vector<SaveShop>& out);
// Stars keep their positions (they belong to catalogue indices): an entry that cannot be read
// reads as 0 stars for its level only, one outside 0 to 3 as the nearest of them.
RecordReading ReadSaveProgress(const std::string& text, SaveProgress& out);

// The whole of a player's progress as a launch reads it, for a catalogue of `shopItems` skins:
// the one place stored progress is turned into records, for the game and for importers.
struct SavedRecords {
  SaveData saveData;
  SaveMoreGame saveMoreGame;
  std::vector<SaveShop> saveShop;
  SaveProgress saveProgress;
  RecordReading savedata, savemoregame, saveshop, saveprogress;
};
SavedRecords ReadSavedRecords(const StoredTexts& texts, std::size_t shopItems);

// A shop list for a catalogue of `items` skins before anything stored is read.
std::vector<SaveShop> NewShopList(std::size_t items);

}  // namespace wrapple
