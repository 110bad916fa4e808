#pragma once

#include <iosfwd>
#include <string>

#include "game/level_check.h"

namespace wrapple {

// check-levels: every map of the catalogue checked, one summary line per level and its
// errors and warnings below it. Returns the exit code: 1 when any level has an error.
int CheckLevelsCommand(const std::string& contentDir, std::ostream& out);

// The arm of the character that the content builds.
ArmFacts ContentArm(const std::string& contentDir);

}  // namespace wrapple
