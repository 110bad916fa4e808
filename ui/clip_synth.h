#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"

namespace wrapple {

class ClipLibrary;
class Engine;

// Builds the game's sounds from code: no files, the same samples on every run.
//
//   effects   click, hand_stretch, touch_win, touch_lose, touch_goal, bend_tick,
//             btn_lose_display
//   results   finish_win_1, finish_win_2, finish_lose_1, finish_lose_2,
//             popup_win_1, popup_win_2, popup_lose_1, popup_lose_2
//   music     music_menu, music_play (loops whose end runs into their start)
//   voices    voice_1 .. voice_4 (short sung syllables for the intro popups)
class ClipSynth {
 public:
  static constexpr int kFrequency = synth::kFrequency;

  // Every name Build knows, in a fixed order.
  static const std::vector<std::string>& Names();
  // nullptr for a name it does not know.
  static AudioClipPtr Build(const std::string& name);
};

// The engine's clip library, knowing the game's sounds.
ClipLibrary& GameClips(Engine& engine);

}  // namespace wrapple
