// The cross-promotion list: a downloaded body is either a list of at most kMaxPromotedGames
// games, which writes out and reads back the same, or refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/get_more_game.h"
#include "fuzz/fuzz_check.h"

using namespace wrapple;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  std::string error, leftOut;
  auto list = ReadMoreGameList(body, error, leftOut);
  if (!list) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(list->infoMoreGame.size() <= kMaxPromotedGames);
  for (const auto& game : list->infoMoreGame) FUZZ_CHECK(game != nullptr);
  const std::string written = WriteMoreGameList(*list);
  auto again = ReadMoreGameList(written, error, leftOut);
  FUZZ_CHECK(again && leftOut.empty() && WriteMoreGameList(*again) == written);
  return 0;
}
