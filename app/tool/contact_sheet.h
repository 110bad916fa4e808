#pragma once

#include <iosfwd>
#include <string>

namespace wrapple {

struct ContactSheetOptions {
  std::string contentDir;
  int columns = 8;       // at most; fewer levels make fewer columns
  int thumbWidth = 216;  // a fifth of a tall phone
  int thumbHeight = 468;
  // With a folder of solver answers (solving the stale ones into it), a level whose
  // difficulty drops by more than a step from the level before is marked.
  std::string cacheDir;
};

// Every level of the catalogue as a thumbnail in one picture, in play order, each labelled
// with its number and map. A refused level gets a dark tile with the reason. Returns the exit
// code: 0 when the sheet was written.
int ContactSheetCommand(const std::string& pngPath, const ContactSheetOptions& options,
                        std::ostream& errors);

}  // namespace wrapple
