#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace wrapple {

// Where the playing voices become sound: the desktop mixer implements it; headless runs have
// none. The audio system decides when voices start and end; the output only follows.
class AudioOutput {
 public:
  using VoiceId = std::uint64_t;

  virtual ~AudioOutput() = default;
  // `gain` is the voice's final level in 0..1, mute already applied.
  virtual void Start(VoiceId voice, const AudioClipPtr& clip, bool loop, float gain) = 0;
  virtual void SetGain(VoiceId voice, float gain) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  virtual void Stop(VoiceId voice) = 0;
  // The audio system lets go of this output (replaced, or the engine is going away).
  virtual void Detached() {}
};

}  // namespace wrapple
