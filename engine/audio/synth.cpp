#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wrapple::synth {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Harmonics above this would fold back below the Nyquist limit as harsh whistles.
constexpr double kTopHz = 10000;

// A fixed-seed generator of its own: building a sound must not move the game's random stream.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// Writes sample `i` of a sound that starts at `first`; with `wrap` what runs past the end comes
// in at the start, so a loop's ringing tails cross its seam unbroken.
float* Slot(Samples& out, std::size_t first, std::size_t i, bool wrap) {
  std::size_t at = first + i;
  if (at < out.size()) return &out[at];
  return wrap && !out.empty() ? &out[at % out.size()] : nullptr;
}

// Attack, hold or decay, release. The decay runs as a factor per sample rather than an exp()
// per sample: building every clip at start-up has to stay quick.
class Envelope {
 public:
  Envelope(double length, double attack, double decay, double release)
      : length_(length),
        attack_(std::max(attack, 1e-4)),
        release_(std::max(release, 1e-4)),
        fall_(decay > 0 ? std::exp(-1.0 / (decay * kRate)) : 1.0) {}
  double Next(double time) {
    double env =
        std::min(1.0, time / attack_) * std::clamp((length_ - time) / release_, 0.0, 1.0) * level_;
    level_ *= fall_;
    return env;
  }

 private:
  double length_, attack_, release_, fall_;
  double level_ = 1;
};

}  // namespace

std::size_t Count(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds * kRate));
}

double Hz(double midiNote) {
  return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

void Add(Samples& out, const Tone& t, bool wrap) {
  const std::size_t n = Count(t.length);
  const std::size_t first = Count(t.start);
  const double top = std::max(t.from, t.to);
  // The pitch glides exponentially: the same factor each sample.
  const double glide = t.to > 0 ? std::exp(std::log(t.to / t.from) / (t.length * kRate)) : 1.0;
  std::size_t harmonics = 0;
  while (harmonics < t.partials.size() && (harmonics + 1) * top <= kTopHz) ++harmonics;
  if (harmonics == 0) return;
  Envelope envelope(t.length, t.attack, t.decay, t.release);
  const bool steady = glide == 1.0 && t.vibratoHz <= 0;
  double f = t.from;
  // The oscillator is a unit phasor turned a step each sample; only a moving pitch needs the
  // step worked out again.
  double c = 1, s = 0;
  double stepCos = std::cos(kTwoPi * f / kRate), stepSin = std::sin(kTwoPi * f / kRate);
  for (std::size_t i = 0; i < n; ++i) {
    float* slot = Slot(out, first, i, wrap);
    if (!slot) break;
    double time = static_cast<double>(i) / kRate;
    // Higher harmonics by the angle-addition recurrence.
    double v = t.partials[0] * s;
    double before = 0, current = s;
    for (std::size_t k = 1; k < harmonics; ++k) {
      double next = 2.0 * c * current - before;
      before = current;
      current = next;
      v += t.partials[k] * current;
    }
    *slot += static_cast<float>(t.amp * envelope.Next(time) * v);
    if (!steady) {
      f *= glide;
      double heard = f;
      if (t.vibratoHz > 0)
        heard *= std::exp2(t.vibratoSemitones * std::sin(kTwoPi * t.vibratoHz * time) / 12.0);
      stepCos = std::cos(kTwoPi * heard / kRate);
      stepSin = std::sin(kTwoPi * heard / kRate);
    }
    double turned = c * stepCos - s * stepSin;
    s = s * stepCos + c * stepSin;
    c = turned;
  }
}

void Add(Samples& out, const Burst& b, bool wrap) {
  Noise noise(b.seed);
  const std::size_t n = Count(b.length);
  const std::size_t first = Count(b.start);
  Envelope envelope(b.length, b.attack, b.decay, 0.005);
  double low = 0;
  for (std::size_t i = 0; i < n; ++i) {
    float* slot = Slot(out, first, i, wrap);
    if (!slot) break;
    double x = noise.Next();
    low += b.tone * (x - low);
    double v = b.bright ? x - low : low;
    *slot += static_cast<float>(b.amp * envelope.Next(static_cast<double>(i) / kRate) * v);
  }
}

Samples Normalized(Samples s, float peak) {
  float top = 0;
  for (float v : s) top = std::max(top, std::abs(v));
  if (top > 0)
    for (float& v : s) v *= peak / top;
  return s;
}

Tone Note(double start, double length, double midiNote, const std::vector<double>& timbre,
          double amp, double decay) {
  Tone t;
  t.start = start;
  t.length = length;
  t.from = Hz(midiNote);
  t.amp = amp;
  t.decay = decay;
  t.partials = timbre;
  return t;
}

Tone Sweep(double length, double from, double to, const std::vector<double>& timbre) {
  Tone t;
  t.length = length;
  t.from = from;
  t.to = to;
  t.partials = timbre;
  return t;
}

namespace {

// Sung vowels: harmonics of the pitch weighted by the vowel's formants.
void AddSyllable(Samples& out, const Syllable& s, std::uint32_t seed) {
  struct Formants {
    char vowel;
    double f[3];
  };
  static const Formants kVowels[] = {{'a', {800, 1200, 2500}},
                                     {'e', {500, 1900, 2500}},
                                     {'i', {320, 2300, 3000}},
                                     {'o', {500, 900, 2400}},
                                     {'u', {350, 800, 2300}}};
  const Formants* v = &kVowels[0];
  for (const Formants& f : kVowels)
    if (f.vowel == s.vowel) v = &f;
  Tone t;
  t.start = s.start;
  t.length = s.length;
  t.from = s.from;
  t.to = s.to;
  t.amp = 0.5;
  t.attack = 0.03;
  t.release = 0.07;
  t.vibratoHz = 5.5;
  t.vibratoSemitones = 0.25;
  t.partials.clear();
  const double gains[] = {1.0, 0.6, 0.25};
  for (int k = 1; k * s.from <= 4500; ++k) {
    double level = 0;
    for (int j = 0; j < 3; ++j) {
      double off = (k * s.from - v->f[j]) / (90.0 + 40.0 * j);
      level += gains[j] / (1.0 + off * off);
    }
    t.partials.push_back(level / k);
  }
  Add(out, t);
  if (s.breath)
    Add(out, Burst{.start = s.start,
                   .length = 0.06,
                   .amp = 0.12,
                   .attack = 0.005,
                   .decay = 0.025,
                   .tone = 0.5,
                   .bright = true,
                   .seed = seed});
}

}  // namespace

Samples Voice(double length, std::initializer_list<Syllable> syllables) {
  return Voice(Samples(Count(length)), syllables);
}

Samples Voice(Samples s, std::initializer_list<Syllable> syllables) {
  std::uint32_t seed = 3;
  for (const Syllable& syl : syllables) AddSyllable(s, syl, seed++);
  return Normalized(std::move(s), 0.7f);
}

}  // namespace wrapple::synth
