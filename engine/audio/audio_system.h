#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/engine_system.h"
#include "engine/ref.h"

namespace wrapple {

class AudioSource;
class Engine;

// Keeps the playing voices of every audio source: counts their time in game time, ends the
// clips that do not loop, and passes starts, stops and level changes to the output. Each start
// writes a "sound" or "music" trace record, and so does each volume or mute change of a
// playing music clip.
class AudioSystem : public EngineSystem {
 public:
  using VoiceId = AudioOutput::VoiceId;
  // Beyond this many voices the oldest one that does not loop gives way.
  static constexpr std::size_t kMaxVoices = 32;

  explicit AudioSystem(Engine& engine) : engine_(engine) {}
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // nullptr runs silent. Looping voices already playing start on the new output.
  void SetOutput(AudioOutput* output);
  AudioOutput* output() const { return output_; }

  // For AudioSource: its own clip (looping as the source says), or a one-shot on top.
  VoiceId StartClip(AudioSource& source);
  VoiceId StartOneShot(AudioSource& source, const AudioClipPtr& clip, float volumeScale);
  void Stop(VoiceId voice);
  void StopAllOf(const AudioSource& source);
  void SetPaused(VoiceId voice, bool paused);
  bool IsPlaying(VoiceId voice) const;  // started, not ended, not paused
  std::size_t voiceCount() const { return voices_.size(); }

  void OnFrameEnd(Engine& engine) override;

 private:
  struct Voice {
    VoiceId id = 0;
    Ref<AudioSource> source;
    AudioClipPtr clip;
    float volumeScale = 1;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;
    double played = 0;  // game seconds heard so far
    std::int64_t startFrame = 0;
    float gain = 0;  // as last told to the output
    double tracedVolume = 0;
    bool tracedMute = false;
  };

  VoiceId Start(AudioSource& source, const AudioClipPtr& clip, float volumeScale, bool loop,
                bool oneShot);
  static float GainOf(const AudioSource& source, float volumeScale);
  void TraceVoice(const AudioSource& source, const Voice& voice);
  void Remove(std::size_t index);
  void MakeRoom();

  Engine& engine_;
  AudioOutput* output_ = nullptr;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
};

}  // namespace wrapple
