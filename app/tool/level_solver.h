#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

namespace wrapple {

// Finds a winning drag for a level without help: the level check's ways through crate corners
// become drag paths, and their timing (start, pace, waits at the corners) is searched against
// what moves and blinks by replaying candidates headless in the game itself. The runs are
// deterministic, so a drag that won once is a proof: its scenario wins in wrapple-sim too.
struct SolverOptions {
  std::string contentDir;
  // The search's bound, in replays: about 20 s of one core for the slowest level, and the same
  // answer on every machine.
  int maxRuns = 320;
  std::ostream* log = nullptr;  // when set, one line per replay: the drag and how it ended
  // False: the first winning drag will do, its window unmeasured (a proof that the level can
  // be won, for the test suite, at a tenth of the replays).
  bool measureWindow = true;
};

struct SolverResult {
  int level = 0;    // as players count, from 1
  std::string map;  // "AllLevel/level12.tmj"
  bool solved = false;
  std::string cause;      // what ended the best attempt, when not solved
  int bends = 0;          // the arm's bends when the hand lets go
  float length = 0;       // of the drag, in world units
  double window = 0;      // seconds the whole drag may shift either way and still win (capped)
  int hazardsMet = 0;     // deadly objects that came near the hand or the arm during the drag
  int timedPassages = 0;  // those of them that move, swing, fly or blink
  int runs = 0;           // replays the search took
  double seconds = 0;     // wall time the search took
  nlohmann::ordered_json scenario;  // the winning drag, in the form of the recorded solutions
};

// The largest window the solver looks for: a drag that may shift this far is not timed.
inline constexpr double kSolverWindowCap = 1.0;

SolverResult SolveLevel(int number, const SolverOptions& options);

// The stored "savedata" every replay of level `number` starts from: the level current and
// reached, the tutorial over, nothing left to cover it.
std::string LevelStartSave(int number);

// "level 12: solved, bends 2, length 11.4, window 0.35 s", or
// "level 12: not solved (the arm touched 'laser' (Laser))".
std::string SolverLine(const SolverResult& result);

}  // namespace wrapple
