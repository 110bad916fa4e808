#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrapple {

// What `wrapple` was asked to do on its command line.
struct GameArguments {
  std::optional<std::pair<int, int>> windowed;  // a window of this size in screen points
  bool fullscreen = false;
  std::string storePath;  // empty: the store in the player's save folder
  std::vector<std::string> contentOverlays;
  std::string exportProgress;  // write the progress to this file and end
  std::string importProgress;  // replace the progress from this file and end
  bool timings = false;        // print start-up's phases once the first frame is drawn
};

// nullopt: start the game with `args`. Otherwise the exit code, after help, the version or a
// usage error was printed (see ParseCommandLine).
std::optional<int> ParseGameArguments(int argc, const char* const* argv, GameArguments& args,
                                      std::ostream& out, std::ostream& err);

}  // namespace wrapple
