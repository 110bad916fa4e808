#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace wrapple::testing {

// Runs the real wrapple-sim on a scenario and reads its trace back.
struct SimResult {
  int exitCode = -1;
  std::string traceText;
  std::vector<nlohmann::json> records;

  std::vector<nlohmann::json> OfType(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (auto& r : records)
      if (r["type"] == type) out.push_back(r);
    return out;
  }
};

inline SimResult RunSim(const TempDir& dir, const nlohmann::json& scenario,
                        const std::string& extraArgs = "",
                        const std::string& program = WRAPPLE_SIM_PATH) {
  std::string scenarioPath = dir.Write("scenario.json", scenario.dump(2));
  std::string tracePath = (dir.path() / "trace.jsonl").string();
  // A run that hangs (a search that never ends) fails its test instead of holding up CI.
  std::string command = "timeout -s KILL 240 '" + program + "' '" + scenarioPath + "' --trace '" +
                        tracePath + "' " + extraArgs + " 2>'" + (dir.path() / "err.txt").string() +
                        "'";
  SimResult result;
  int status = std::system(command.c_str());
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(tracePath);
  std::ostringstream text;
  text << in.rdbuf();
  result.traceText = text.str();
  std::istringstream lines(result.traceText);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) result.records.push_back(nlohmann::json::parse(line));
  return result;
}

// The shipped catalogue's length (0 when it cannot be read): the last level's number, and how
// the menu's progress label ends.
inline int ShippedLevelCount() {
  std::ifstream in(std::string(WRAPPLE_TEST_DATA) + "/../content/TextAsset/Level.json");
  auto list = nlohmann::json::parse(in, nullptr, false);
  return list.is_discarded() || !list.contains("info") ? 0 : static_cast<int>(list["info"].size());
}

}  // namespace wrapple::testing
