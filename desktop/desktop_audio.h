#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/resources.h"

namespace wrapple {

class Engine;

// Plays the engine's voices through SDL2_mixer, one mixer channel per voice; a clip whose
// recording the content holds plays from that file instead of its synthesized samples. Without an
// audio device (a build machine, a muted container) it logs once and stays silent; the game runs
// the same either way.
//
//   DesktopAudio audio;
//   audio.Attach(engine);  // before the frame loop
//
// Either side may go first: the engine lets go of the output when it is destroyed, and the
// output detaches itself from a live engine.
class DesktopAudio : public AudioOutput {
 public:
  DesktopAudio();
  ~DesktopAudio() override;
  DesktopAudio(const DesktopAudio&) = delete;
  DesktopAudio& operator=(const DesktopAudio&) = delete;

  // Makes this the engine's sound output; loops already playing start here.
  void Attach(Engine& engine);
  bool ok() const;  // a device is open
  // Holds every voice (the window is minimised) and lets them go on again, leaving the ones
  // the game paused itself as they were.
  void SetDevicePaused(bool paused);
  const std::string& error() const;

  // A sound designer's recording that replaces a synthesized clip: audio/<clip>.ogg or .wav
  // in the content. Clips without one are synthesized as before.
  static std::optional<std::string> RecordedFile(const Resources& content, const std::string& clip);
  // Whether the clip has played from its recording (it has been started once, and loaded).
  bool PlaysRecorded(const std::string& clip) const;

  void Start(VoiceId voice, const AudioClipPtr& clip, bool loop, float gain) override;
  void SetGain(VoiceId voice, float gain) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void Stop(VoiceId voice) override;
  void Detached() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wrapple
