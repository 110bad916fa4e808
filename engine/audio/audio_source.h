#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/object.h"

namespace wrapple {

// Plays clips from a scene object. Its own clip plays with Play (looping or not); one-shots
// mix in on top without touching the clip. Volume and mute may change while it plays.
class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1;  // 0..1
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;  // plays its clip each time it is switched on
  bool isMusic = false;      // its starts are traced as "music" rather than "sound"

  // Starts the clip from the beginning, replacing the clip playing before.
  void Play();
  // Stops the clip and the one-shots of this source.
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);

  // The clip plays (not paused); false once a clip that does not loop has ended in game time.
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool CanPlay(const AudioClipPtr& c, const char* what) const;

  AudioOutput::VoiceId voice_ = 0;
};

}  // namespace wrapple
