// A wrapple-sim scenario: either a run whose every step the runner can carry out as it reads it
// (the types and ranges it converts), or an error naming what is wrong.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/sim/scenario.h"
#include "engine/json_input.h"
#include "fuzz/fuzz_check.h"

using namespace wrapple;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto json = ParseJsonInput(text, {}, error);
  if (!json) return 0;
  auto scenario = ParseScenario(*json, error);
  if (!scenario) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(scenario->screenWidth > 0 && scenario->screenHeight > 0);
  FUZZ_CHECK(std::isfinite(scenario->until));
  double last = 0;
  for (const auto& step : scenario->steps) {
    FUZZ_CHECK(std::isfinite(step.at) && step.at >= last);
    last = step.at;
    const auto& a = step.action;
    // The conversions the runner makes, which must not throw or be undefined.
    if (a.contains("focus")) (void)a["focus"].get<bool>();
    if (a.contains("online")) (void)a["online"].get<bool>();
    if (a.contains("clock")) FUZZ_CHECK(std::isfinite(a["clock"].get<double>()));
    if (a.contains("tap")) (void)a["tap"].get<std::string>();
    if (a.contains("arg")) (void)a["arg"].get<std::string>();
    if (a.contains("type_text")) (void)a["type_text"].get<std::string>();
    if (a.contains("screenshot")) (void)a["screenshot"].get<std::string>();
    if (a.contains("dump")) (void)a["dump"].get<std::string>();
    if (a.contains("by")) (void)a["by"].get<float>();
    for (const char* point : {"press", "move", "scroll"})
      if (a.contains(point)) (void)a[point].at(1).get<float>();
    if (a.contains("drag"))
      for (const auto& p : a["drag"]) (void)p.at(1).get<float>();
    if (a.contains("seconds")) {
      const double seconds = a["seconds"].get<double>();
      FUZZ_CHECK(seconds >= 0 && seconds * 60 < 1e6);
    }
  }
  return 0;
}
