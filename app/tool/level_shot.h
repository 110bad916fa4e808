#pragma once

#include <iosfwd>
#include <string>

namespace wrapple {

// Pictures of catalogue levels as a player sees them when the level starts: the game scene
// with the character, the hand and the level's UI, and the hint line shown whatever the level.
struct LevelShotOptions {
  std::string contentDir;
  int width = 1080;
  int height = 2340;
};

// Renders level `number` (from 1, as shown to players) to a PNG. False, with the reason on
// `errors`, when the list has no such level, its map is refused or the picture fails.
bool RenderLevelShot(int number, const std::string& pngPath, const LevelShotOptions& options,
                     std::ostream& errors);
// The same for a level whose catalogue entry is already checked.
struct CatalogueLevel;
bool RenderLevelShot(const CatalogueLevel& level, const std::string& pngPath,
                     const LevelShotOptions& options, std::ostream& errors);

}  // namespace wrapple
