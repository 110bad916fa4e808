#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/json_record.h"

namespace wrapple {

// The level catalogue: position i in `info` is the level the player knows as i + 1.
struct CreateLevel {
  struct InfoCreateLevel {
    int level = 0;   // the one-based number as authored; the game plays by position
    int prefab = 0;  // template number N of "AllLevel/level" + N
  };
  std::string version = "0.1";
  std::vector<InfoCreateLevel> info;
};

template <>
struct RecordFields<CreateLevel::InfoCreateLevel> {
  static constexpr auto fields =
      std::make_tuple(Field("level", &CreateLevel::InfoCreateLevel::level),
                      Field("prefab", &CreateLevel::InfoCreateLevel::prefab));
};

template <>
struct RecordFields<CreateLevel> {
  static constexpr auto fields =
      std::make_tuple(Field("version", &CreateLevel::version), Field("info", &CreateLevel::info));
};

// True for the texts that mean "nothing here": empty, "" and [].
bool IsEmptyCatalogueText(const std::string& text);

}  // namespace wrapple
