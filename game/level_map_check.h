#pragma once

#include <string>
#include <vector>

#include "game/level_map.h"

namespace wrapple {

// What a level's content says beyond its file being a well-formed map. Every line starts with
// the map's file name.
struct LevelCheck {
  std::string error;  // empty when the level can be built
  std::vector<std::string> warnings;
};

// Checks the layers, classes and properties of a map against what the game reads: an error
// is what the game refuses to build, a warning what it skips or leaves at its default.
LevelCheck CheckLevelMap(const LevelMap& map);

}  // namespace wrapple
