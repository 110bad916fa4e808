// A translations file: terms come only from string members, and every other member is named in
// a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_input.h"
#include "engine/localization/terms.h"
#include "fuzz/fuzz_check.h"

using namespace wrapple;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  Terms terms = ReadTerms(text, "Fuzzish", problems);
  if (terms.empty() && problems.empty()) {
    // Only an empty object gives neither terms nor lines.
    std::string error;
    auto parsed = ParseJsonInput(text, {}, error);
    FUZZ_CHECK(parsed && parsed->is_object() && parsed->empty());
  }
  for (const std::string& line : problems) FUZZ_CHECK(line.find("Fuzzish") != std::string::npos);
  return 0;
}
