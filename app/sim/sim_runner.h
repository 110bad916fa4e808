#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/sim/scenario.h"

namespace wrapple {

class Engine;
class HeadlessDesktop;
class TraceSink;

// Where a run's wall-clock time went, for the benchmarks.
struct SimStats {
  double launchSeconds = 0;  // building the engine and the first scene
  double loopSeconds = 0;    // the frames
  std::int64_t frames = 0;
};

struct SimOptions {
  std::string tracePath;  // empty: standard output
  std::string storePath;  // empty: a temporary store removed afterwards
  std::vector<std::string> contentOverlays;
  std::string screenshotDir;
  std::string contentDir;  // the shipped content
  // Makes the screenshots and decodes downloaded pictures; without it no picture is written and
  // none decodes.
  const HeadlessDesktop* desktop = nullptr;
  SimStats* stats = nullptr;
  TraceSink* sink = nullptr;  // takes the trace instead of tracePath, when set
  // Runs before the first scene opens, as LaunchOptions::prepare.
  std::function<void(Engine&)> prepare;
  // Asked after every frame; true ends the run there, as if `until` had come.
  std::function<bool(Engine&)> stopWhen;
};

// Runs the scenario headless at 60 frames per second of simulated time and writes its trace.
// Returns the process exit code: 0 when the run completed.
int RunScenario(const Scenario& scenario, const SimOptions& options, std::ostream& errors);

}  // namespace wrapple
