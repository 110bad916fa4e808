// Headless play: a level's winning drag replayed as wrapple-sim replays it, in simulated seconds
// per wall second, for the whole run in this process, for its frames alone, and for a whole
// wrapple-sim process started afresh.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/launch.h"
#include "app/sim/linked_desktop.h"
#include "app/sim/scenario.h"
#include "app/sim/sim_runner.h"

namespace {

using namespace wrapple;

// Level 20: a long drag around several crates, through the result sequence to its popup.
const char* const kScenario = WRAPPLE_SOURCE_DIR "/tests/scenarios/levels/level20_win.json";

Scenario LoadScenario() {
  std::ifstream in(kScenario);
  std::string error;
  auto scenario = ParseScenario(nlohmann::json::parse(in), error);
  if (!scenario) std::abort();
  return *scenario;
}

void BM_HeadlessLevel(benchmark::State& state) {
  Scenario scenario = LoadScenario();
  SimStats stats;
  SimOptions options;
  options.tracePath = "/dev/null";
  options.contentDir = DefaultContentDir();
  options.stats = &stats;
  options.desktop = &LinkedDesktop();
  std::ostringstream errors;
  double wall = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (RunScenario(scenario, options, errors) != 0) state.SkipWithError("the run failed");
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double simulated = static_cast<double>(stats.frames) / 60.0;
  state.counters["simPerWallWhole"] = simulated / wall;
  state.counters["simPerWallFrames"] = simulated / stats.loopSeconds;
  state.counters["launchMs"] = 1e3 * stats.launchSeconds / static_cast<double>(state.iterations());
  state.counters["framesPerRun"] =
      static_cast<double>(stats.frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessLevel)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same run as its own process: start-up, content loading and all.
// Started as a player's shell would start it, but without a shell in between: the figure is the
// process alone.
void BM_HeadlessProcess(benchmark::State& state) {
  Scenario scenario = LoadScenario();
  std::vector<std::string> args = {WRAPPLE_SIM_PATH, kScenario, "--trace", "/dev/null"};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  double wall = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int status = -1;
    if (posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("wrapple-sim failed");
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  posix_spawn_file_actions_destroy(&quiet);
  state.counters["simPerWall"] = scenario.until * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_HeadlessProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
