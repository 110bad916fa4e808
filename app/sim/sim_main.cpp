// wrapple-sim: runs the whole game headless from a scenario file and writes a trace.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/launch.h"
#include "app/sim/sim_runner.h"
#include "engine/json_input.h"

namespace {
int Usage() {
  std::cerr << "usage: wrapple-sim SCENARIO.json [--trace OUT.jsonl] [--store FILE]\n"
               "                   [--content-overlay DIR]... [--screenshots DIR]\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  // Simulated runs read the same wall clock and number format on every machine.
  setenv("TZ", "UTC", 1);
  std::string scenarioPath;
  wrapple::SimOptions options;
  options.contentDir = wrapple::DefaultContentDir();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg == "--trace" && (v = value()))
      options.tracePath = v;
    else if (arg == "--store" && (v = value()))
      options.storePath = v;
    else if (arg == "--content-overlay" && (v = value()))
      options.contentOverlays.push_back(v);
    else if (arg == "--screenshots" && (v = value()))
      options.screenshotDir = v;
    else if (!arg.empty() && arg[0] != '-' && scenarioPath.empty())
      scenarioPath = arg;
    else
      return Usage();
  }
  if (scenarioPath.empty()) return Usage();

  std::ifstream in(scenarioPath, std::ios::binary);
  if (!in) {
    std::cerr << "wrapple-sim: cannot read " << scenarioPath << '\n';
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  auto json = wrapple::ParseJsonInput(text.str(), {}, error);
  if (!json) {
    std::cerr << "wrapple-sim: " << scenarioPath << " cannot be read as a scenario: " << error
              << '\n';
    return 2;
  }
  auto scenario = wrapple::ParseScenario(*json, error);
  if (!scenario) {
    std::cerr << "wrapple-sim: " << scenarioPath << ": " << error << '\n';
    return 2;
  }
  return wrapple::RunScenario(*scenario, options, std::cerr);
}
