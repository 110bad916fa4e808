#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/clip_library.h"
#include "engine/engine.h"
#include "support/trace_capture.h"
#include "ui/clip_synth.h"

namespace wrapple {
namespace {

class ClipSynthTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ClipSynthTest, SameSamplesEveryTimeAtSaneLevels) {
  AudioClipPtr first = ClipSynth::Build(GetParam());
  AudioClipPtr second = ClipSynth::Build(GetParam());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->name(), GetParam());
  EXPECT_EQ(first->frequency(), ClipSynth::kFrequency);
  // The length is known before the samples are made, and is theirs.
  EXPECT_FALSE(first->made());
  const std::size_t count = first->sampleCount();
  EXPECT_EQ(first->samples().size(), count);
  EXPECT_TRUE(first->made());
  EXPECT_EQ(first->samples(), second->samples());

  double sum = 0;
  float peak = 0;
  for (float v : first->samples()) {
    ASSERT_TRUE(std::isfinite(v));
    peak = std::max(peak, std::abs(v));
    sum += static_cast<double>(v) * v;
  }
  double rms = std::sqrt(sum / static_cast<double>(first->samples().size()));
  EXPECT_LE(peak, 0.9f) << "headroom for several sounds at once";
  EXPECT_GT(rms, 0.02) << "audible";
  EXPECT_GT(first->length(), 0.03);
  EXPECT_LE(first->length(), 8.0);
}

INSTANTIATE_TEST_SUITE_P(EveryClip, ClipSynthTest, ::testing::ValuesIn(ClipSynth::Names()),
                         [](const auto& info) { return info.param; });

// Effects start from silence and fade out; a loop's end runs into its start, so the step across
// the seam is like the steps around it.
TEST(ClipSynthShapeTest, EdgesFitHowEachClipIsPlayed) {
  for (const std::string& name : ClipSynth::Names()) {
    SCOPED_TRACE(name);
    AudioClipPtr clip = ClipSynth::Build(name);
    const auto& s = clip->samples();
    if (name.starts_with("music_")) {
      const std::size_t n = s.size();
      float nearby = 0;
      for (std::size_t i = 1; i < 64; ++i)
        nearby = std::max({nearby, std::abs(s[i] - s[i - 1]), std::abs(s[n - i] - s[n - i - 1])});
      EXPECT_LE(std::abs(s.front() - s.back()), 2 * nearby);
    } else {
      EXPECT_LT(std::abs(s.front()), 0.01f);
      EXPECT_LT(std::abs(s.back()), 0.01f);
    }
  }
}

TEST(ClipSynthShapeTest, UnknownNameBuildsNothing) {
  EXPECT_EQ(ClipSynth::Build("no_such_sound"), nullptr);
}

class ClipLibraryTest : public ::testing::Test {
 protected:
  ClipLibraryTest() {
    EngineOptions o;
    o.trace = &trace;
    engine = std::make_unique<Engine>(o);
  }
  ClipLibrary& library() { return GameClips(*engine); }  // the game's sounds
  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
};

TEST_F(ClipLibraryTest, BuildsEachClipOnceAndSharesIt) {
  AudioClipPtr click = library().Get("click");
  EXPECT_EQ(library().Get("click"), click);
  EXPECT_EQ(library().builtCount(), 1u);
  library().BuildAll();
  EXPECT_EQ(library().builtCount(), ClipSynth::Names().size());
  EXPECT_EQ(library().Get("click"), click);
}

// The worker makes the same samples as the thread that plays them would, clips asked for before
// it starts included, and a clip asked for while it runs is made by one of the two, once.
TEST_F(ClipLibraryTest, SamplesMadeInTheBackgroundAreTheSame) {
  AudioClipPtr music = library().Get("music_menu");
  library().MakeSamplesInBackground();
  const std::vector<float>& meanwhile = library().Get("touch_win")->samples();
  library().WaitForSamples();
  for (const std::string& name : ClipSynth::Names()) {
    SCOPED_TRACE(name);
    AudioClipPtr clip = library().Get(name);
    ASSERT_TRUE(clip->made());
    EXPECT_EQ(clip->samples(), ClipSynth::Build(name)->samples());
  }
  EXPECT_EQ(library().Get("music_menu"), music);
  EXPECT_EQ(&library().Get("touch_win")->samples(), &meanwhile);
}

TEST_F(ClipLibraryTest, UnknownNameIsLoggedOnce) {
  EXPECT_EQ(library().Get("kazoo"), nullptr);
  EXPECT_EQ(library().Get("kazoo"), nullptr);
  EXPECT_EQ(trace.Logs(), (std::vector<std::string>{"There is no sound clip named 'kazoo'"}));
}

TEST_F(ClipLibraryTest, AddedClipReplacesTheBuiltOne) {
  auto recorded = std::make_shared<const AudioClip>("click", 44100, std::vector<float>(10, 0.5f));
  library().Add(recorded);
  EXPECT_EQ(library().Get("click"), recorded);
}

}  // namespace
}  // namespace wrapple
