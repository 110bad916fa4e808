#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// Building blocks for sounds made in code: tones with harmonics and envelopes, noise bursts,
// loops of whole beats and sung syllables. The same samples come out on every run.
namespace wrapple::synth {

inline constexpr int kFrequency = 22050;  // samples per second
inline constexpr double kRate = kFrequency;

using Samples = std::vector<float>;

// Samples in `seconds`, rounded.
std::size_t Count(double seconds);
double Hz(double midiNote);

// One note or sweep: harmonics over a gliding pitch, shaped by attack, decay and release.
struct Tone {
  double start = 0;   // seconds
  double length = 0;  // seconds
  double from = 440;  // Hz
  double to = 0;      // Hz reached at the end; 0 holds `from`
  double amp = 0.5;
  double attack = 0.005;
  double decay = 0;  // seconds for the level to fall to 1/e; 0 holds it
  double release = 0.01;
  std::vector<double> partials{1.0};  // levels of harmonics 1, 2, 3...
  double vibratoHz = 0;
  double vibratoSemitones = 0;
};

// A burst of noise, dulled (`tone` near 0) or with only its hiss kept (`bright`).
struct Burst {
  double start = 0;
  double length = 0.05;
  double amp = 0.3;
  double attack = 0.001;
  double decay = 0.02;
  double tone = 1;  // one-pole smoothing, 0..1
  bool bright = false;
  std::uint32_t seed = 1;
};

// Mixes a tone or a burst into `out`; with `wrap` what runs past the end comes in at the start,
// so a loop's ringing tails cross its seam unbroken.
void Add(Samples& out, const Tone& t, bool wrap = false);
void Add(Samples& out, const Burst& b, bool wrap = false);
// Scaled so that its loudest sample is `peak`.
Samples Normalized(Samples s, float peak);
Tone Note(double start, double length, double midiNote, const std::vector<double>& timbre,
          double amp, double decay);
Tone Sweep(double length, double from, double to, const std::vector<double>& timbre);

// A loop of whole beats; every part wraps around its end.
class Song {
 public:
  Song(double bpm, int beats) : Song(bpm, Samples(SampleCount(bpm, beats))) {}
  // Into `out`, sized by SampleCount.
  Song(double bpm, Samples out) : beatSamples_(BeatSamples(bpm)), out_(std::move(out)) {}

  static std::size_t BeatSamples(double bpm) {
    return static_cast<std::size_t>(std::lround(kRate * 60.0 / bpm));
  }
  static std::size_t SampleCount(double bpm, int beats) {
    return BeatSamples(bpm) * static_cast<std::size_t>(beats);
  }

  double Seconds(double beats) const { return beats * static_cast<double>(beatSamples_) / kRate; }

  void Play(double beat, double beats, double midiNote, Tone voice) {
    voice.start = Seconds(beat);
    voice.length = Seconds(beats);
    voice.from = Hz(midiNote);
    Add(out_, voice, true);
  }
  void Hit(double beat, Tone drum) {
    drum.start = Seconds(beat);
    Add(out_, drum, true);
  }
  void Hit(double beat, Burst drum) {
    drum.start = Seconds(beat);
    drum.seed = static_cast<std::uint32_t>(beat * 8) + 11;
    Add(out_, drum, true);
  }
  Samples Take(float peak) { return Normalized(std::move(out_), peak); }

 private:
  std::size_t beatSamples_;
  Samples out_;
};

struct Syllable {
  double start, length;
  double from, to;  // pitch in Hz
  char vowel;
  bool breath;  // an airy start, as an "h"
};

// Sung syllables one after another, normalised.
Samples Voice(double length, std::initializer_list<Syllable> syllables);
// The same into `out`, whose size gives the length.
Samples Voice(Samples out, std::initializer_list<Syllable> syllables);

}  // namespace wrapple::synth
