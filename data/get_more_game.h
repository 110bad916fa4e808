#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/texture_2d.h"

namespace wrapple {

// A list of promoted games: the one fetched, or one of the two drawn from it. The lists share
// their entries, so an icon that arrives shows in every list that holds the game.
struct GetMoreGame {
  struct InfoMoreGame {
    int index = 0;  // the game's identifier in the list, remembered once opened; not a position
    std::string nameGame;
    std::string link;
    std::string linkIcon;
    std::string packageName;               // the promoted game's application identifier
    std::shared_ptr<Texture2D> myTexture;  // the downloaded icon; not part of the text
  };
  std::vector<std::shared_ptr<InfoMoreGame>> infoMoreGame;
};

// More promoted games than this in one list are left out: each one costs a download at start-up.
inline constexpr std::size_t kMaxPromotedGames = 64;

// The list from a fetched body. nullopt, with `error`, when the body is not a list of promoted
// games at all (not JSON, not an object, `infoMoreGame` not an array). Entries that are not
// objects, or whose members have other types, are left out and `leftOut` says which.
std::optional<GetMoreGame> ReadMoreGameList(const std::string& body, std::string& error,
                                            std::string& leftOut);
// The list's text: every entry's members in field order, without the icons.
std::string WriteMoreGameList(const GetMoreGame& list);

}  // namespace wrapple
