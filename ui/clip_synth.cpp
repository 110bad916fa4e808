/*
 * Synthesises the game's sounds as sample buffers and hands them out by name. Effects and result
 * sounds mix their parts into a buffer sized in seconds, then normalize it to a level of their
 * own. The two tunes place notes by beat in a Song, and the voices pass syllables to Voice. One
 * table pairs each name with its builder; Names and Build both read it, and GameClips gives the
 * two to the engine's clip library. A new sound therefore needs a builder and a row.
 */
#include "ui/clip_synth.h"

#include <cmath>
#include <cstdint>

#include "engine/audio/clip_library.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"

namespace wrapple {

namespace {

using namespace synth;

// Timbres shared by the sounds.
const std::vector<double> kPure{1.0};
const std::vector<double> kBell{1.0, 0.45, 0.12, 0.06};
const std::vector<double> kPluck{1.0, 0.35, 0.12};
const std::vector<double> kSoftSquare{1.0, 0.0, 0.3, 0.0, 0.15, 0.0, 0.08};
// The zeros leave only odd partials, weighted close to 1/3, 1/5, 1/7 and 1/9, which is the series
// of a square wave.
const std::vector<double> kBuzz{1.0, 0.0, 0.33, 0.0, 0.2, 0.0, 0.14, 0.0, 0.1};
const std::vector<double> kBrass{1.0, 0.6, 0.45, 0.3, 0.2, 0.12};
const std::vector<double> kTrombone{1.0, 0.75, 0.5, 0.35, 0.25, 0.15, 0.08};
const std::vector<double> kRubber{1.0, 0.5, 0.25, 0.12};
// Odd partials falling as 1/9 and 1/25, the proportions of a triangle wave, so it sounds much
// rounder than kBuzz.
const std::vector<double> kWarm{1.0, 0.0, 0.11, 0.0, 0.04};

// ------------------------------------------------------------------ effects

// A dry tick: short enough to sit under fast taps.
Samples Click() {
  Samples s(Count(0.06));
  Tone tick = Sweep(0.06, 1800, 1200, {1.0, 0.3});
  tick.attack = 0.001;
  tick.decay = 0.012;
  Add(s, tick);
  Add(s, Burst{.length = 0.006, .amp = 0.35, .decay = 0.002, .tone = 0.4, .bright = true});
  return Normalized(std::move(s), 0.7f);
}

// A rubber band pulled out: rising pitch with a wobble.
Samples HandStretch() {
  Samples s(Count(0.28));
  // From 180 to 520 Hz is about 18 semitones, and the 18 Hz vibrato fits about five wobbles into
  // the 0.28 seconds.
  Tone pull = Sweep(0.28, 180, 520, kRubber);
  pull.attack = 0.01;
  pull.decay = 0.18;
  pull.release = 0.05;
  pull.vibratoHz = 18;
  pull.vibratoSemitones = 0.35;
  Add(s, pull);
  return Normalized(std::move(s), 0.6f);
}

// Caught it: two bright notes going up a fifth.
Samples TouchWin() {
  Samples s(Count(0.4));
  Add(s, Note(0.0, 0.3, 84, kBell, 0.5, 0.1));
  // Starts while the first note still rings and ends at 0.07 + 0.33 = 0.4 seconds, exactly the
  // buffer's length; a later start needs a shorter note.
  Add(s, Note(0.07, 0.33, 91, kBell, 0.6, 0.12));
  return Normalized(std::move(s), 0.7f);
}

// The hand reaches a goal: a short bright ping with a sparkle on top.
Samples TouchGoal() {
  Samples s(Count(0.3));
  Add(s, Note(0.0, 0.22, 88, kBell, 0.45, 0.07));
  Add(s, Note(0.04, 0.24, 95, kPure, 0.25, 0.06));
  Add(s,
      Burst{.length = 0.02, .amp = 0.12, .decay = 0.008, .tone = 0.6, .bright = true, .seed = 3});
  return Normalized(std::move(s), 0.55f);
}

// The arm bends round a corner: a soft wooden tick, quiet enough to come often.
Samples BendTick() {
  Samples s(Count(0.07));
  Tone tick = Sweep(0.05, 900, 650, {1.0, 0.25});
  tick.attack = 0.001;
  tick.decay = 0.01;
  Add(s, tick);
  Add(s, Burst{.length = 0.004, .amp = 0.15, .decay = 0.0015, .tone = 0.3, .seed = 11});
  return Normalized(std::move(s), 0.35f);
}

// A hit and a buzz falling away.
Samples TouchLose() {
  Samples s(Count(0.4));
  Tone buzz = Sweep(0.4, 330, 90, kBuzz);
  buzz.attack = 0.002;
  buzz.decay = 0.18;
  buzz.release = 0.04;
  Add(s, buzz);
  Add(s, Burst{.length = 0.09, .amp = 0.5, .decay = 0.03, .tone = 0.25, .seed = 7});
  return Normalized(std::move(s), 0.75f);
}

// The result buttons popping into view.
Samples BtnLoseDisplay() {
  Samples s(Count(0.2));
  Tone pop = Sweep(0.1, 700, 300, {1.0, 0.2});
  pop.attack = 0.002;
  pop.decay = 0.05;
  Add(s, pop);
  Tone second = Sweep(0.1, 900, 420, {1.0, 0.2});
  second.start = 0.09;
  second.attack = 0.002;
  second.decay = 0.04;
  second.amp = 0.35;
  Add(s, second);
  return Normalized(std::move(s), 0.6f);
}

// ------------------------------------------------------------------ results

// A major arpeggio up to a ringing chord.
Samples FinishWin1() {
  Samples s(Count(1.3));
  const double steps[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) Add(s, Note(0.11 * i, 0.6, steps[i], kPluck, 0.4, 0.25));
  // The chord enters at 0.44, one 0.11-second step after the last note of the run, whose 84 it
  // repeats. Its 0.86 seconds fill the buffer to 1.3.
  for (double n : {84.0, 88.0, 91.0}) Add(s, Note(0.44, 0.86, n, kBell, 0.3, 0.45));
  return Normalized(std::move(s), 0.8f);
}

// A little fanfare: ta-ta-taa.
Samples FinishWin2() {
  Samples s(Count(1.2));
  Tone ta = Note(0.0, 0.1, 67, kBrass, 0.4, 0);
  ta.attack = 0.015;
  ta.release = 0.03;
  Add(s, ta);
  // Add mixes the tone in when called, so the same Tone can be moved and added again. This one
  // ends at 0.22, just before the chord at 0.24.
  ta.start = 0.12;
  Add(s, ta);
  for (double n : {72.0, 76.0, 79.0}) {
    Tone taa = Note(0.24, 0.96, n, kBrass, 0.3, 0);
    taa.attack = 0.02;
    taa.release = 0.25;
    taa.vibratoHz = 5;
    taa.vibratoSemitones = 0.12;
    Add(s, taa);
  }
  return Normalized(std::move(s), 0.8f);
}

// The sad trombone: four steps down, the last one wobbling.
Samples FinishLose1() {
  Samples s(Count(1.6));
  const double steps[] = {67, 66, 65, 64};
  for (int i = 0; i < 4; ++i) {
    // Steps begin 0.32 apart and last 0.3, leaving a tiny gap between them; the last starts at
    // 0.96 and reaches 1.58 of the 1.6 seconds.
    Tone wah = Note(0.32 * i, i == 3 ? 0.62 : 0.3, steps[i], kTrombone, 0.45, 0);
    wah.attack = 0.05;
    wah.release = 0.08;
    if (i == 3) {
      wah.vibratoHz = 6;
      wah.vibratoSemitones = 0.4;
      wah.release = 0.2;
    }
    Add(s, wah);
  }
  return Normalized(std::move(s), 0.75f);
}

// A slide whistle falling.
Samples FinishLose2() {
  Samples s(Count(1.0));
  Tone slide = Sweep(0.95, 900, 180, {1.0, 0.1});
  slide.attack = 0.03;
  slide.release = 0.12;
  slide.vibratoHz = 7;
  slide.vibratoSemitones = 0.2;
  Add(s, slide);
  return Normalized(std::move(s), 0.6f);
}

// Sparkles: quick high notes of a pentatonic run.
Samples PopupWin1() {
  Samples s(Count(0.9));
  const double run[] = {84, 88, 91, 96, 93, 91, 96, 100};
  // Each start moves 0.06 later and each length shrinks by as much, so all eight notes ring to the
  // same end: the last starts at 0.42 and lasts 0.48.
  for (int i = 0; i < 8; ++i) Add(s, Note(0.06 * i, 0.9 - 0.06 * i, run[i], kBell, 0.3, 0.15));
  return Normalized(std::move(s), 0.6f);
}

// Ta-da: a short chord, then the full one ringing.
Samples PopupWin2() {
  Samples s(Count(0.9));
  for (double n : {72.0, 76.0, 79.0}) Add(s, Note(0.0, 0.12, n, kPluck, 0.3, 0.08));
  for (double n : {72.0, 76.0, 79.0, 84.0}) Add(s, Note(0.15, 0.75, n, kPluck, 0.3, 0.35));
  return Normalized(std::move(s), 0.75f);
}

// Uh-oh: a high note, then a lower one that sags.
Samples PopupLose1() {
  Samples s(Count(0.9));
  Tone uh = Note(0.0, 0.22, 69, {1.0, 0.5, 0.3, 0.1}, 0.45, 0);
  uh.attack = 0.02;
  uh.release = 0.05;
  Add(s, uh);
  Tone oh = Note(0.25, 0.62, 65, {1.0, 0.5, 0.3, 0.1}, 0.45, 0);
  // Replacing only the target pitch turns the steady note into a slide of 1.5 semitones down, from
  // 65 to 63.5.
  oh.to = Hz(63.5);
  oh.attack = 0.02;
  oh.release = 0.2;
  oh.vibratoHz = 5;
  oh.vibratoSemitones = 0.3;
  Add(s, oh);
  return Normalized(std::move(s), 0.7f);
}

// A soft thud under a minor chord.
Samples PopupLose2() {
  Samples s(Count(0.8));
  Tone thud = Sweep(0.2, 120, 50, kPure);
  thud.attack = 0.002;
  thud.decay = 0.08;
  thud.amp = 0.8;
  Add(s, thud);
  for (double n : {57.0, 60.0, 64.0}) {
    Tone pad = Note(0.03, 0.77, n, kWarm, 0.25, 0.4);
    pad.attack = 0.05;
    pad.release = 0.15;
    Add(s, pad);
  }
  return Normalized(std::move(s), 0.7f);
}

// ------------------------------------------------------------------ music

struct Chord {
  // Pitches are note numbers in semitones, so adding 7 gives the fifth above and 12 the octave;
  // the bass lines of the tunes rely on this.
  double bass;
  double notes[3];
};
// C, Am, F, G voiced close together so the hand barely moves between them.
constexpr Chord kC{48, {60, 64, 67}};
constexpr Chord kAm{45, {57, 60, 64}};
constexpr Chord kF{41, {60, 65, 69}};
constexpr Chord kG{43, {59, 62, 67}};

Tone Kick(double amp) {
  Tone k = Sweep(0.16, 150, 45, kPure);
  k.attack = 0.001;
  k.decay = 0.06;
  k.amp = amp;
  return k;
}

// Leaves pitch, start and length unset: Song::Play is given those with each note, so one Tone can
// serve a whole part.
Tone Instrument(const std::vector<double>& timbre, double amp, double attack, double decay) {
  Tone t;
  t.partials = timbre;
  t.amp = amp;
  t.attack = attack;
  t.decay = decay;
  t.release = 0.03;
  return t;
}

// The menu: easy-going, 120 beats a minute, four bars of C Am F G.
Samples MusicMenu() {
  // Sixteen beats are the four bars of four; at 120 a minute a beat is half a second, so the loop
  // lasts 8 seconds.
  Song song(120, 16);
  const Chord bars[] = {kC, kAm, kF, kG};
  const double melody[] = {76, 79, 81, 79, 76, 72, 74, 76, 77, 81, 79, 77, 74, 79, 77, 74};
  // Indexes into Chord::notes, so the values must stay from 0 to 2.
  const int arp[] = {0, 1, 2, 1, 0, 1, 2, 1};
  Tone bass = Instrument(kWarm, 0.35, 0.01, 0.5);
  Tone pluck = Instrument(kPluck, 0.12, 0.005, 0.18);
  Tone bell = Instrument(kBell, 0.2, 0.01, 0.4);
  Burst shaker{.length = 0.05, .amp = 0.05, .decay = 0.015, .tone = 0.5, .bright = true};
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& c = bars[bar];
    const double b0 = bar * 4.0;
    song.Play(b0, 1.8, c.bass, bass);
    song.Play(b0 + 2, 1.8, c.bass + 7, bass);
    // A pluck starts every half beat but lasts a whole one, so neighbours overlap; the last starts
    // at beat 15.5 and crosses the loop's end at 16.
    for (int e = 0; e < 8; ++e) song.Play(b0 + e * 0.5, 1.0, c.notes[arp[e]], pluck);
    for (int q = 0; q < 4; ++q) {
      song.Play(b0 + q, 1.0, melody[bar * 4 + q], bell);
      song.Hit(b0 + q + 0.5, shaker);
    }
    song.Hit(b0, Kick(0.45));
    song.Hit(b0 + 2, Kick(0.4));
  }
  return song.Take(0.7f);
}

// Playing a level: livelier, 140 beats a minute, four bars of C G Am F.
Samples MusicPlay() {
  Song song(140, 16);
  const Chord bars[] = {kC, kG, kAm, kF};
  struct Line {
    double beat, beats, note;
  };
  // Beats count from the start of the song. Each entry begins where the one before it ends, and
  // the last ends at 15.5 + 0.5 = 16, so the tune fills the loop without a rest.
  const Line melody[] = {
      {0, 1, 76},      {1, 0.5, 79},   {1.5, 0.5, 76},  {2, 1, 72},      {3, 1, 74},  {4, 1, 74},
      {5, 0.5, 79},    {5.5, 0.5, 74}, {6, 1, 71},      {7, 1, 67},      {8, 1, 72},  {9, 0.5, 76},
      {9.5, 0.5, 72},  {10, 1, 69},    {11, 0.5, 71},   {11.5, 0.5, 72}, {12, 1, 77}, {13, 0.5, 76},
      {13.5, 0.5, 74}, {14, 1.5, 72},  {15.5, 0.5, 74},
  };
  Tone bass = Instrument(kWarm, 0.3, 0.005, 0.12);
  Tone stab = Instrument(kPluck, 0.07, 0.003, 0.08);
  Tone lead = Instrument(kSoftSquare, 0.15, 0.01, 0.3);
  Tone snareBody = Sweep(0.1, 200, 160, kPure);
  snareBody.attack = 0.001;
  snareBody.decay = 0.03;
  snareBody.amp = 0.2;
  Burst snare{.length = 0.15, .amp = 0.25, .decay = 0.05, .tone = 0.6, .bright = true};
  Burst hat{.length = 0.04, .amp = 0.06, .decay = 0.012, .tone = 0.7, .bright = true};
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& c = bars[bar];
    const double b0 = bar * 4.0;
    // Eighth notes jumping between the root and its octave: 48, 60, 48, 60 in the first bar.
    for (int e = 0; e < 8; ++e) song.Play(b0 + e * 0.5, 0.5, c.bass + (e % 2 ? 12 : 0), bass);
    for (int q = 0; q < 4; ++q) {
      for (double n : c.notes) song.Play(b0 + q + 0.5, 0.5, n, stab);
      song.Hit(b0 + q, Kick(0.45));
      song.Hit(b0 + q + 0.5, hat);
    }
    song.Hit(b0 + 1, snare);
    song.Hit(b0 + 1, snareBody);
    song.Hit(b0 + 3, snare);
    song.Hit(b0 + 3, snareBody);
  }
  // Stays outside the bar loop because these beats are already absolute; inside it the whole tune
  // would be placed four times.
  for (const Line& l : melody) song.Play(l.beat, l.beats, l.note, lead);
  return song.Take(0.7f);
}

// ------------------------------------------------------------------ voices

Samples Voice1() {
  // Two syllables, one gliding up and one down; the second ends at 0.22 + 0.32 = 0.54, inside the
  // 0.55 seconds.
  return Voice(0.55, {{0.0, 0.2, 330, 360, 'e', true}, {0.22, 0.32, 380, 300, 'o', false}});
}
// "Yay!"
Samples Voice2() {
  return Voice(0.45, {{0.0, 0.42, 300, 450, 'a', false}});
}
// "Oh-oh"
Samples Voice3() {
  return Voice(0.6, {{0.0, 0.22, 380, 390, 'o', true}, {0.27, 0.32, 310, 290, 'o', false}});
}
// "Wow-ee!"
Samples Voice4() {
  return Voice(0.55, {{0.0, 0.24, 300, 370, 'u', false}, {0.27, 0.27, 420, 480, 'i', false}});
}

struct Recipe {
  const char* name;
  Samples (*build)();
};

// Row order is the order of Names. Build takes the first match, so a repeated name would never
// reach its second row. The intro popups ask for voice_1 to voice_4 by these names.
const Recipe kRecipes[] = {
    {"click", Click},
    {"hand_stretch", HandStretch},
    {"touch_win", TouchWin},
    {"touch_lose", TouchLose},
    {"touch_goal", TouchGoal},
    {"bend_tick", BendTick},
    {"btn_lose_display", BtnLoseDisplay},
    {"finish_win_1", FinishWin1},
    {"finish_win_2", FinishWin2},
    {"finish_lose_1", FinishLose1},
    {"finish_lose_2", FinishLose2},
    {"popup_win_1", PopupWin1},
    {"popup_win_2", PopupWin2},
    {"popup_lose_1", PopupLose1},
    {"popup_lose_2", PopupLose2},
    {"music_menu", MusicMenu},
    {"music_play", MusicPlay},
    {"voice_1", Voice1},
    {"voice_2", Voice2},
    {"voice_3", Voice3},
    {"voice_4", Voice4},
};

}  // namespace

const std::vector<std::string>& ClipSynth::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Recipe& r : kRecipes) out.emplace_back(r.name);
    return out;
  }();
  return names;
}

// Synthesises the samples anew on each call; nothing is cached here. The timbre vectors above are
// filled during static initialization, so this must not be called from another file's static
// initializer.
AudioClipPtr ClipSynth::Build(const std::string& name) {
  for (const Recipe& r : kRecipes)
    if (name == r.name) return std::make_shared<const AudioClip>(name, kFrequency, r.build());
  return nullptr;
}

// Sets the recipes on every call, so it does not matter which caller comes first. The library
// stays the engine's; callers only borrow it.
ClipLibrary& GameClips(Engine& engine) {
  ClipLibrary& library = engine.GetSystem<ClipLibrary>();
  library.SetRecipes(ClipSynth::Names(), ClipSynth::Build);
  return library;
}

}  // namespace wrapple
