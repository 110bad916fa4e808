#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/level_map.h"

namespace wrapple {

class Engine;

// The arm never holds this many pieces or more: the hand resets it at max(maxPiece, 150).
inline constexpr int kArmPieceFloor = 150;
int ArmPieceLimit(int maxPiece);

// What the check takes from the character.
struct ArmFacts {
  int pieceLimit = kArmPieceFloor;   // pieces the arm cannot reach (ArmPieceLimit)
  Vector2 handOffset{0.78f, 1.05f};  // where the hand rests, from the character's feet
};
// The facts of the registered "Character" template; the defaults without one.
ArmFacts ReadArm(Engine& engine);

struct LevelCheckOptions {
  ArmFacts arm;
  bool wantsPointer = false;  // among the first levels, which show the tut pointer
};

// What a level is made of, for the one-line summary.
struct LevelSummary {
  int width = 0, height = 0;  // tiles
  int crates = 0;
  int shooters = 0;
  std::map<std::string, int> deadly;  // kind name -> count
  std::map<std::string, int> goals;   // class -> count
  int hintPoints = 0;
  int mostBends = -1;  // the fewest bends of the arm that reach the hardest goal; -1 unknown
  // The same for an arm that also keeps clear of every deadly object that stands still: the
  // par of the level. -1 when a goal has no such way.
  int parBends = -1;
};

// One map checked for the designer: everything the game warns about or refuses, plus what
// only shows in play (a goal out of reach, no hint line). Lines start with the map's file.
struct LevelReport {
  std::string file;
  bool parsed = false;
  bool refused = false;  // the game would not build it: it skips the level
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  LevelSummary summary;
};

// Checks one map's text; `fileName` names it in the lines ("AllLevel/level3.tmj").
LevelReport CheckLevelText(const std::string& text, const std::string& fileName,
                           const LevelCheckOptions& options);
LevelReport CheckLevel(const LevelMap& map, const LevelCheckOptions& options);

struct CatalogueLevel {
  int number = 0;  // as shown to players, from 1
  int prefab = 0;  // template number: AllLevel/level<prefab>.tmj
  LevelReport report;
};

struct CatalogueReport {
  std::vector<std::string> errors;    // the catalogue itself
  std::vector<std::string> warnings;  // maps that no entry plays
  std::vector<CatalogueLevel> levels;
  bool HasErrors() const;
  int WarningCount() const;
};

// Reads <contentDir>/TextAsset/Level.json and checks every map it lists, in play order.
CatalogueReport CheckCatalogue(const std::string& contentDir, const ArmFacts& arm);

// "level 3  AllLevel/level3.tmj  7x15  1 crate  deadly: Normal  goals: WinObj  hint 4 points
// 1 bend  ok"
std::string SummaryLine(const CatalogueLevel& level);

}  // namespace wrapple
