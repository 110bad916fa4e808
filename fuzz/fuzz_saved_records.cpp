// The stored records: whatever a text holds, reading gives records within their ranges,
// and what the game writes back from them reads again whole and unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/save_data.h"
#include "fuzz/fuzz_check.h"

using namespace wrapple;

namespace {

constexpr std::size_t kShopItems = 3;

void CheckRecords(const SavedRecords& read) {
  const SaveData& s = read.saveData;
  FUZZ_CHECK(s.currentLevel >= 0 && s.hightestLevel >= 0 && s.session >= 0);
  FUZZ_CHECK(s.tut >= 0 && s.tut <= 3);
  FUZZ_CHECK(s.currentHand >= 0 && s.currentHand < static_cast<int>(kShopItems));
  FUZZ_CHECK(s.countVideoForRemoveAds >= 0);
  FUZZ_CHECK(read.saveShop.size() == kShopItems);
  FUZZ_CHECK(read.saveShop[0].unlock);
  for (int stars : read.saveProgress.stars) FUZZ_CHECK(stars >= 0 && stars <= 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The same text as each record: every reader sees every input.
  SavedRecords read = ReadSavedRecords({text, text, text, text}, kShopItems);
  CheckRecords(read);

  StoredTexts written{WriteRecord(read.saveData), WriteRecord(read.saveMoreGame),
                      WriteRecord(read.saveShop), WriteRecord(read.saveProgress)};
  SavedRecords again = ReadSavedRecords(written, kShopItems);
  CheckRecords(again);
  FUZZ_CHECK(!again.savedata.lossy() && !again.savemoregame.lossy() && !again.saveshop.lossy() &&
             !again.saveprogress.lossy());
  FUZZ_CHECK(WriteRecord(again.saveData) == written.savedata);
  FUZZ_CHECK(WriteRecord(again.saveMoreGame) == written.savemoregame);
  FUZZ_CHECK(WriteRecord(again.saveShop) == written.saveshop);
  FUZZ_CHECK(WriteRecord(again.saveProgress) == written.saveprogress);
  return 0;
}
