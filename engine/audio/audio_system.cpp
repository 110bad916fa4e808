/*
 * Keeps a list of voices and mirrors it to an optional output. Starts append a voice, and
 * OnFrameEnd advances each one by game time, drops those that are finished or have lost their
 * source, and forwards level changes. Because time is counted here and not by the output, clips
 * end on the same frame with or without sound.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"

namespace wrapple {

namespace {
// Float levels as the trace shows them: 0.3f reads 0.3, the same on every machine.
double Rounded(double v) {
  return std::round(v * 1000.0) / 1000.0;
}
// Sums of 1/60 s frames fall a hair short of whole seconds.
constexpr double kEndSlack = 1e-6;
}  // namespace

AudioSystem::~AudioSystem() {
  if (output_) output_->Detached();
}

void AudioSystem::SetOutput(AudioOutput* output) {
  // Setting the same output again must not detach it or start its loops a second time.
  if (output == output_) return;
  if (output_) output_->Detached();
  output_ = output;
  if (!output_) return;
  // Short sounds already under way would come in late; only the loops carry over.
  for (Voice& v : voices_) {
    if (!v.loop) continue;
    output_->Start(v.id, v.clip, true, v.gain);
    // Start has no paused argument, so a paused loop is started and then paused at once.
    if (v.paused) output_->SetPaused(v.id, true);
  }
}

float AudioSystem::GainOf(const AudioSource& source, float volumeScale) {
  if (source.mute) return 0.0f;
  return std::clamp(source.volume, 0.0f, 1.0f) * volumeScale;
}

AudioSystem::VoiceId AudioSystem::StartClip(AudioSource& source) {
  return Start(source, source.clip, 1.0f, source.loop, false);
}

AudioSystem::VoiceId AudioSystem::StartOneShot(AudioSource& source, const AudioClipPtr& clip,
                                               float volumeScale) {
  return Start(source, clip, volumeScale, false, true);
}

AudioSystem::VoiceId AudioSystem::Start(AudioSource& source, const AudioClipPtr& clip,
                                        float volumeScale, bool loop, bool oneShot) {
  // Runs before the append, so the list never grows past kMaxVoices.
  MakeRoom();
  Voice v;
  v.id = nextId_++;
  v.source = MakeRef(&source);
  v.clip = clip;
  v.volumeScale = volumeScale;
  v.loop = loop;
  v.oneShot = oneShot;
  v.startFrame = engine_.time().frameCount;
  v.gain = GainOf(source, volumeScale);
  // Leaves mute out, unlike the gain: a muted source at volume 0.3 has gain 0 but is traced as 0.3
  // with "muted" true.
  v.tracedVolume = Rounded(std::clamp(source.volume, 0.0f, 1.0f) * volumeScale);
  v.tracedMute = source.mute;
  voices_.push_back(v);
  if (output_) output_->Start(v.id, clip, loop, v.gain);
  TraceVoice(source, v);
  return v.id;
}

void AudioSystem::TraceVoice(const AudioSource& source, const Voice& v) {
  if (!engine_.tracing()) return;
  engine_.Trace(source.isMusic ? "music" : "sound", {{"source", source.gameObject().name},
                                                     {"clip", v.clip->name()},
                                                     {"volume", v.tracedVolume},
                                                     {"muted", v.tracedMute}});
}

void AudioSystem::MakeRoom() {
  if (voices_.size() < kMaxVoices) return;
  // Voices are appended and erased in order, so the first match is the oldest. If all of them
  // loop, index 0, the oldest loop, gives way.
  auto oldest =
      std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
  Remove(oldest != voices_.end() ? static_cast<std::size_t>(oldest - voices_.begin()) : 0);
}

void AudioSystem::Remove(std::size_t index) {
  VoiceId id = voices_[index].id;
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
  if (output_) output_->Stop(id);
}

void AudioSystem::Stop(VoiceId voice) {
  for (std::size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].id == voice) return Remove(i);
}

void AudioSystem::StopAllOf(const AudioSource& source) {
  // Walks backwards because Remove shifts later voices down; going forwards would skip the one
  // after each removal.
  for (std::size_t i = voices_.size(); i-- > 0;)
    if (voices_[i].source.get() == &source) Remove(i);
}

void AudioSystem::SetPaused(VoiceId voice, bool paused) {
  for (Voice& v : voices_) {
    if (v.id != voice || v.paused == paused) continue;
    v.paused = paused;
    if (output_) output_->SetPaused(voice, paused);
  }
}

bool AudioSystem::IsPlaying(VoiceId voice) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [voice](const Voice& v) { return v.id == voice && !v.paused; });
}

void AudioSystem::OnFrameEnd(Engine& engine) {
  const double dt = engine.time().deltaTime;
  const std::int64_t frame = engine.time().frameCount;
  for (std::size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    AudioSource* source = v.source.get();
    // A voice started this frame has not been heard for any of its time yet.
    if (source && !v.paused && v.startFrame != frame) v.played += dt;
    // A half-second clip started in frame 10 at 1/60 s per frame first counts time in frame 11 and
    // ends in frame 40, after 30 steps. Without the slack, a sum just under 0.5 would hold it for
    // one more frame. An empty clip ends in the frame it started.
    if (!source || (!v.loop && v.played >= v.clip->length() - kEndSlack)) {
      Remove(i);
      // Remove has moved the next voice into this index, so i stays put, and v must not be used
      // again.
      continue;
    }
    float gain = GainOf(*source, v.volumeScale);
    if (gain != v.gain) {
      v.gain = gain;
      if (output_) output_->SetGain(v.id, gain);
    }
    double volume = Rounded(std::clamp(source->volume, 0.0f, 1.0f) * v.volumeScale);
    // Compares rounded levels: a move from 0.3 to 0.3004 reaches the output as a new gain but
    // writes no trace record.
    if (volume != v.tracedVolume || source->mute != v.tracedMute) {
      v.tracedVolume = volume;
      v.tracedMute = source->mute;
      // The music's level is part of what a run sounds like (ducking, settings, ads); the
      // effects are too short to be worth a record per change.
      if (source->isMusic && !v.oneShot) TraceVoice(*source, v);
    }
    ++i;
  }
}

}  // namespace wrapple
