/*
 * Times writing three text values to a key-value store on disk and reading them back. Each
 * benchmark works in its own temporary directory, with generated texts that differ by variant
 * number. The save loop keeps one store open and times the three sets plus the Save; the load loop
 * builds a fresh store per iteration and times its construction, opening and three reads. A
 * failing store ends the run with its own error text.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

// Sizes match what the game saves each time: the progress object (~330 bytes), the settings
// line (~20) and the recent-levels array (~100).
struct SaveValues {
  std::string progress;
  std::string settings;
  std::string recent;
};

// The variant lands in all three texts: as level and seed, as the fx digit (variant modulo 10) and
// as the first array entry. Variants ten apart share their settings text: 41 and 51 both give fx
// 1.
SaveValues MakeValues(int variant) {
  const std::string v = std::to_string(variant);
  SaveValues values;
  values.progress =
      R"({"version":3,"level":)" + v +
      R"(,"stars":[3,3,2,3,1,3,2,2,3,3,3,2,1,0,3],"coins":1240,"hints":4,"undo":2,)"
      R"("unlocked":["forest","harbour","tower"],"streak":{"days":6,"last":"2024-05-14"},)"
      R"("ads":{"removed":false,"lastInterstitial":1715690000},"tutorial":{"wrap":true,)"
      R"("unwrap":true,"pin":false},"best":{"moves":17,"time":42.5},"seed":)" +
      v + R"(,"pad":"x"})";
  values.settings = R"({"music":0.8,"fx":)" + std::to_string(variant % 10) + "}";
  values.recent = "[" + v +
                  R"(,118,117,116,115,114,113,112,111,110,109,108,107,106,105,104,103,)"
                  R"(102,101,100,99,98,97,96,95,94,93])";
  return values;
}

class TempDir {
 public:
  TempDir()
      : path_(fs::temp_directory_path() /
              ("wrapple-store-bench-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(path_);
  }
  ~TempDir() {
    // With an error_code a failed removal is reported here instead of thrown, which would end the
    // program from inside a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string File() const { return (path_ / "store.db").string(); }

 private:
  fs::path path_;
};

void BM_SaveThreeKeys(benchmark::State& state) {
  // Declared before the store, so destroyed after it: the store is gone before its directory is
  // removed.
  TempDir dir;
  wrapple::KeyValueStore store;
  if (!store.Open(dir.File())) {
    state.SkipWithError(store.LastError().c_str());
    return;
  }
  // Two alternating sets, so every Save really changes all three values.
  const std::array<SaveValues, 2> sets = {MakeValues(41), MakeValues(42)};
  size_t i = 0;
  for (auto _ : state) {
    const SaveValues& values = sets[i++ % sets.size()];
    store.SetString("progress", values.progress);
    store.SetString("settings", values.settings);
    store.SetString("recent", values.recent);
    if (!store.Save()) {
      state.SkipWithError(store.LastError().c_str());
      break;
    }
  }
  // Both variants have two digits, so the first set's sizes hold for the second too.
  state.counters["progress_bytes"] = static_cast<double>(sets[0].progress.size());
  state.counters["settings_bytes"] = static_cast<double>(sets[0].settings.size());
  state.counters["recent_bytes"] = static_cast<double>(sets[0].recent.size());
}
BENCHMARK(BM_SaveThreeKeys)->Unit(benchmark::kMicrosecond);

void BM_LoadThreeKeys(benchmark::State& state) {
  TempDir dir;
  {
    // This store lives only in the inner block, so it is destroyed before the timed loop opens the
    // same file.
    wrapple::KeyValueStore store;
    const SaveValues values = MakeValues(7);
    store.SetString("progress", values.progress);
    store.SetString("settings", values.settings);
    store.SetString("recent", values.recent);
    if (!store.Open(dir.File()) || !store.Save()) {
      state.SkipWithError(store.LastError().c_str());
      return;
    }
  }
  for (auto _ : state) {
    auto store = std::make_unique<wrapple::KeyValueStore>();
    if (!store->Open(dir.File())) {
      state.SkipWithError(store->LastError().c_str());
      break;
    }
    benchmark::DoNotOptimize(store->GetString("progress"));
    benchmark::DoNotOptimize(store->GetString("settings"));
    benchmark::DoNotOptimize(store->GetString("recent"));
    // Closing is not part of a load.
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadThreeKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
