#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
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

// What a catalogue can sensibly hold. A hundred thousand levels is far beyond any edition; the
// text limit leaves room for that many entries written out with indentation.
constexpr std::size_t kMaxCatalogueLevels = 100000;
constexpr std::size_t kMaxCatalogueBytes = 8u * 1024u * 1024u;
// The version is put in front of analytics event names.
constexpr std::size_t kMaxCatalogueVersionBytes = 64;

// A catalogue the game can play, read from its JSON text: the right shape, at least one level
// and no more than the limits above. nullopt with `error` saying why not.
std::optional<CreateLevel> ReadCatalogueText(std::string_view text, std::string& error,
                                             nlohmann::json* parsed = nullptr);

}  // namespace wrapple
