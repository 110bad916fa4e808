/*
 * Turns a scene object's requests into calls on the engine's AudioSystem, which holds the voices.
 * The source remembers just the id of its latest clip voice; one-shots leave no id here, so Stop
 * finds them by their source instead.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/check.h"
#include "engine/engine.h"

namespace wrapple {

bool AudioSource::CanPlay(const AudioClipPtr& c, const char* what) const {
  const std::string& name = gameObject().name;
  WRAPPLE_BAD_DATA_IF(!c, Warning, "Audio source '" + name + "' has no clip to " + what, false);
  WRAPPLE_BAD_DATA_IF(!isActiveAndEnabled(), Warning,
                      "Audio source '" + name + "' is switched off and cannot " + what, false);
  return true;
}

void AudioSource::Play() {
  if (!CanPlay(clip, "play")) return;
  auto& system = engine().GetSystem<AudioSystem>();
  // Ends the previous clip voice but leaves one-shots sounding. Voice ids start at 1, so an
  // initial 0 matches nothing.
  system.Stop(voice_);
  voice_ = system.StartClip(*this);
}

void AudioSource::Stop() {
  engine().GetSystem<AudioSystem>().StopAllOf(*this);
  voice_ = 0;
}

void AudioSource::Pause() {
  engine().GetSystem<AudioSystem>().SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  engine().GetSystem<AudioSystem>().SetPaused(voice_, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!CanPlay(oneShot, "play once")) return;
  engine().GetSystem<AudioSystem>().StartOneShot(*this, oneShot, std::max(volumeScale, 0.0f));
}

bool AudioSource::isPlaying() const {
  // voice_ keeps its id after the clip ends by itself, so the system has to be asked.
  return voice_ != 0 && engine().GetSystem<AudioSystem>().IsPlaying(voice_);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace wrapple
