#pragma once

#include <iosfwd>
#include <string>

namespace wrapple {

// check-levels: every map of the catalogue checked, one summary line per level and its
// errors and warnings below it. Returns the exit code: 1 when any level has an error.
int CheckLevelsCommand(const std::string& contentDir, std::ostream& out);

// The arm's piece limit of the character that the shipped content builds.
int ContentArmPieceLimit(const std::string& contentDir);

}  // namespace wrapple
