// Reading the character's skeleton: every level's first frame does it once per engine, so it
// is part of headless throughput and of the window's first level.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/animation/skeleton_data.h"

namespace {

std::string CharacterText() {
  std::ifstream in(WRAPPLE_SOURCE_DIR "/content/characters/character.json");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// As the game reads it: plain JSON through the skeleton's own parser.
void BM_SkeletonRead(benchmark::State& state) {
  const std::string text = CharacterText();
  for (auto _ : state) benchmark::DoNotOptimize(wrapple::SkeletonData::Parse(text, "character"));
  state.counters["kB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_SkeletonRead)->Unit(benchmark::kMicrosecond);

// The same skeleton read through the JSON library, as texts that are not plain are read.
void BM_SkeletonReadWithJsonLibrary(benchmark::State& state) {
  const std::string text = CharacterText();
  for (auto _ : state)
    benchmark::DoNotOptimize(wrapple::SkeletonData::ParseWithJsonLibrary(text, "character"));
}
BENCHMARK(BM_SkeletonReadWithJsonLibrary)->Unit(benchmark::kMicrosecond);

}  // namespace
