// wrapple-sim: runs the whole game headless from a scenario file and writes a trace.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/launch.h"
#include "app/sim/loaded_desktop.h"
#include "app/sim/sim_runner.h"
#include "engine/json_input.h"

// Returns 2 when the scenario cannot be read, parsed or accepted, and otherwise what RunScenario
// returns. A command line that ends the program by itself returns its own code.
int main(int argc, char** argv) {
  // Simulated runs read the same wall clock and number format on every machine.
  setenv("TZ", "UTC", 1);
  std::string scenarioPath;
  wrapple::SimOptions options;
  options.contentDir = wrapple::DefaultContentDir();
  options.desktop = &wrapple::LoadedDesktop();

  CLI::App app{"Runs the whole game headless from a scenario file and writes its trace."};
  wrapple::AddStandardFlags(app, "wrapple-sim");
  app.add_option("SCENARIO", scenarioPath, "The scenario, a JSON file")->required();
  app.add_option("--trace", options.tracePath, "Write the trace here (default: standard output)")
      ->type_name("OUT.jsonl");
  app.add_option("--store", options.storePath,
                 "Run on this store file and keep it (default: a temporary one)")
      ->type_name("FILE");
  // An option that fills a list takes all the arguments following it by default, so in
  // "--content-overlay DIR run.json" the scenario would be swallowed as a second folder. With
  // allow_extra_args(false) each use takes one. RunScenario puts these folders ahead of contentDir
  // in the order given.
  app.add_option("--content-overlay", options.contentOverlays,
                 "Lay this folder's files in front of the shipped content (repeatable)")
      ->type_name("DIR")
      ->allow_extra_args(false);
  app.add_option("--screenshots", options.screenshotDir,
                 "Write the scenario's screenshot steps into this folder")
      ->type_name("DIR");
  // A value here is an exit code and means there is nothing left to run; scenarioPath is filled in
  // only once parsing has succeeded.
  if (auto done = wrapple::ParseCommandLine(app, argc, argv, std::cout, std::cerr)) return *done;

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
