#pragma once

#include <string>
#include <tuple>
#include <vector>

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

}  // namespace wrapple
