// Building the synthesized sounds: all of them are made at start-up, so this is load time.
#include <benchmark/benchmark.h>

#include "ui/clip_synth.h"

namespace {

using wrapple::ClipSynth;

void BM_BuildEveryClip(benchmark::State& state) {
  std::size_t samples = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counters describe one full set of clips and do not grow with the
    // number of iterations.
    samples = 0;
    for (const std::string& name : ClipSynth::Names())
      samples += ClipSynth::Build(name)->samples().size();
    benchmark::DoNotOptimize(samples);
  }
  state.counters["samples"] = static_cast<double>(samples);
  // Counts 1024 bytes to the kB: 44,100 samples of 4 bytes come to about 172.3.
  state.counters["kB"] = static_cast<double>(samples * sizeof(float)) / 1024.0;
}
BENCHMARK(BM_BuildEveryClip)->Unit(benchmark::kMillisecond);

void BM_BuildOneClip(benchmark::State& state, const char* name) {
  // The clip is a temporary, so releasing it is timed as well.
  for (auto _ : state) benchmark::DoNotOptimize(ClipSynth::Build(name));
}
// The second argument labels the benchmark; the quoted one is the name passed to Build.
BENCHMARK_CAPTURE(BM_BuildOneClip, click, "click")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildOneClip, voice_1, "voice_1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildOneClip, music_menu, "music_menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildOneClip, music_play, "music_play")->Unit(benchmark::kMillisecond);

}  // namespace
