#pragma once

#include <iosfwd>
#include <string>

#include "game/level_check.h"

namespace wrapple {

// check-levels: every map of the catalogue checked, one summary line per level and its
// errors and warnings below it. Returns the exit code: 1 when any level has an error.
int CheckLevelsCommand(const std::string& contentDir, std::ostream& out);

// check-levels --table: one tab-separated row per level of the list, under a header, with
// the solver's figures for the levels it solves. Answers current in `cacheDir` are read from
// there, the others solved and stored there (with no folder, every level is solved afresh);
// `notes` hears which. Returns the exit code: 1 when any level has an error.
int LevelTableCommand(const std::string& contentDir, const std::string& cacheDir, std::ostream& out,
                      std::ostream& notes);

// The arm of the character that the content builds.
ArmFacts ContentArm(const std::string& contentDir);

}  // namespace wrapple
