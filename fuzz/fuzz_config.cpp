// A configuration file: taken only when it is a JSON object, and every value read as each type
// the game reads either fits or keeps the built-in value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/config.h"
#include "fuzz/fuzz_check.h"

using namespace wrapple;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Config config;
  if (!config.LoadText("Datacontroller", text, "fuzz.json")) {
    FUZZ_CHECK(config.Get("Datacontroller").empty());
    return 0;
  }
  const nlohmann::json& values = config.Get("Datacontroller");
  FUZZ_CHECK(values.is_object());
  config.Merge(nlohmann::json{{"Datacontroller", values}});
  for (auto& [member, value] : values.items()) {
    bool flag = false;
    int number = -7;
    float fraction = 0.5f;
    double wide = 0.25;
    std::string word = "kept";
    Config::Read(values, "Datacontroller", member, flag);
    Config::Read(values, "Datacontroller", member, number);
    Config::Read(values, "Datacontroller", member, fraction);
    Config::Read(values, "Datacontroller", member, wide);
    Config::Read(values, "Datacontroller", member, word);
    if (!value.is_string()) FUZZ_CHECK(word == "kept");
  }
  return 0;
}
