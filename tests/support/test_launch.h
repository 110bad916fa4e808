#pragma once

#include <nlohmann/json.hpp>

#include "app/launch.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace wrapple::testing {

// A test run in front of the shipped content: a catalogue of `levels` entries whose templates
// are numbered from `firstPrefab`, the data singleton's log on, the network simulated.
inline LaunchOptions TestLaunchOptions(TempDir& content, int levels, int firstPrefab,
                                       const std::string& firstScene, TraceCapture& trace) {
  nlohmann::json info = nlohmann::json::array();
  for (int i = 0; i < levels; ++i) info.push_back({{"level", i + 1}, {"prefab", firstPrefab + i}});
  content.Write("TextAsset/Level.json", nlohmann::json{{"version", "t"}, {"info", info}}.dump());
  content.Write("config/Datacontroller.json", R"({"debug": true})");
  LaunchOptions options;
  options.contentRoots = {content.str(), DefaultContentDir()};
  options.firstScene = firstScene;
  options.trace = &trace;
  options.http.simulated = true;
  return options;
}

}  // namespace wrapple::testing
