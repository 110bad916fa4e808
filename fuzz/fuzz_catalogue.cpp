// The level catalogue, remote or shipped: a text is either a playable catalogue within the
// limits, or refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/create_level.h"
#include "fuzz/fuzz_check.h"

using namespace wrapple;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  nlohmann::json parsed;
  auto catalogue = ReadCatalogueText(text, error, &parsed);
  if (!catalogue) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(!catalogue->info.empty() && catalogue->info.size() <= kMaxCatalogueLevels);
  FUZZ_CHECK(catalogue->version.size() <= kMaxCatalogueVersionBytes);
  // What the game would write of it reads back the same.
  const std::string written = WriteRecord(*catalogue);
  auto again = ReadCatalogueText(written, error);
  FUZZ_CHECK(again && WriteRecord(*again) == written);
  return 0;
}
