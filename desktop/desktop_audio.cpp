/*
 * Turns the engine's voices into sound on SDL2_mixer channels. The constructor opens the device,
 * and Attach hands this object to the engine's AudioSystem, whose calls drive it from then on.
 * Start gets a chunk for the clip, from a recording or by converting its samples, picks an idle
 * channel and notes the pairing in channelOf and voiceOn. Later gain, pause and stop calls find
 * their channel through channelOf. Without an open device Start returns early, so no voice gets a
 * channel and those calls have nothing to act on.
 */
#include "desktop/desktop_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"

namespace wrapple {

namespace {

// SDL2_mixer volumes run from 0 to 128, so a gain of 0.5 gives 64 and a gain of 1.5 is clamped to
// 128.
int MixerVolume(float gain) {
  return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

struct DesktopAudio::Impl {
  // A clip in the device's own format; the chunk points into `data`.
  struct Converted {
    AudioClipPtr clip;  // keeps the key's address from being reused
    // Mix_QuickLoad_RAW does not copy, so these bytes must outlive the chunk. Moving a Converted
    // keeps the vector's storage where it is, which leaves the chunk valid.
    std::vector<Uint8> data;
    Mix_Chunk* chunk = nullptr;
  };

  bool subsystem = false;
  bool open = false;
  std::string error;
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  AudioSystem* system = nullptr;
  std::map<const AudioClip*, Converted> converted;
  // A sound that ends by itself keeps its entry here and in voiceOn until its channel is reused or
  // the voice is stopped.
  std::map<VoiceId, int> channelOf;
  std::vector<VoiceId> voiceOn;  // by mixer channel; 0 when none
  // Tells the game's own pauses from the window's when SetDevicePaused resumes.
  std::set<VoiceId> pausedByGame;
  bool reportedFull = false;

  // Recorded replacements by clip name; nullptr when the content has none (or it is broken).
  std::map<std::string, Mix_Chunk*> recorded;
  Resources content;
  Logger* logger = nullptr;  // the attached engine's

  Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
  Mix_Chunk* Recorded(const std::string& name);
  int FreeChannel() const;
  int ChannelOf(VoiceId voice) const {
    auto it = channelOf.find(voice);
    return it == channelOf.end() ? -1 : it->second;
  }
  void HaltAll() {
    if (open) Mix_HaltChannel(-1);
    channelOf.clear();
    pausedByGame.clear();
    std::fill(voiceOn.begin(), voiceOn.end(), 0);
  }
};

std::optional<std::string> DesktopAudio::RecordedFile(const Resources& content,
                                                      const std::string& clip) {
  return content.FindFile("audio/" + clip, {".ogg", ".wav"});
}

// A missing or broken recording is cached as nullptr too, so the content is searched once per clip
// name and a bad file is logged at most once.
Mix_Chunk* DesktopAudio::Impl::Recorded(const std::string& name) {
  if (auto it = recorded.find(name); it != recorded.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  if (auto file = RecordedFile(content, name)) {
    chunk = Mix_LoadWAV(file->c_str());  // WAV and OGG alike
    if (!chunk && logger)
      logger->Write(LogLevel::Warning, "The sound file " + *file + " cannot be played (" +
                                           Mix_GetError() + "); synthesizing " + name + " instead");
  }
  return recorded.emplace(name, chunk).first->second;
}

// A recording wins over the synthesized samples. Those are converted from mono float once per clip
// and then reused; on nullptr Start drops the voice.
Mix_Chunk* DesktopAudio::Impl::ChunkFor(const AudioClipPtr& clip) {
  if (Mix_Chunk* chunk = Recorded(clip->name())) return chunk;
  if (auto it = converted.find(clip.get()); it != converted.end()) return it->second.chunk;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip->frequency(), format,
                        static_cast<Uint8>(channels), frequency) < 0) {
    error = SDL_GetError();
    return nullptr;
  }
  Converted c;
  c.clip = clip;
  const std::size_t bytes = clip->samples().size() * sizeof(float);
  // SDL converts in place and the data may grow on the way, so the buffer is len_mult times the
  // source. For example, 1000 samples are 4000 bytes, and a len_mult of 2 makes room for 8000.
  c.data.resize(bytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(c.data.data(), clip->samples().data(), bytes);
  Uint32 length = static_cast<Uint32>(bytes);
  if (cvt.needed) {
    cvt.buf = c.data.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) < 0) {
      error = SDL_GetError();
      return nullptr;
    }
    length = static_cast<Uint32>(cvt.len_cvt);
  }
  c.chunk = Mix_QuickLoad_RAW(c.data.data(), length);
  if (!c.chunk) return nullptr;
  return converted.emplace(clip.get(), std::move(c)).first->second.chunk;
}

// Asks the mixer instead of voiceOn, which still names voices whose sound has already ended.
int DesktopAudio::Impl::FreeChannel() const {
  for (int ch = 0; ch < static_cast<int>(voiceOn.size()); ++ch)
    if (!Mix_Playing(ch)) return ch;  // a paused channel still counts as playing
  return -1;
}

DesktopAudio::DesktopAudio() : impl_(std::make_unique<Impl>()) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    impl_->error = SDL_GetError();
    return;
  }
  // Kept apart from open because the destructor must release the subsystem even if opening the
  // device fails below.
  impl_->subsystem = true;
  // Mixing at the clips' own rate keeps loops sample-exact; SDL converts for the device.
  if (Mix_OpenAudioDevice(synth::kFrequency, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    impl_->error = Mix_GetError();
    return;
  }
  Mix_QuerySpec(&impl_->frequency, &impl_->format, &impl_->channels);
  const int channels = Mix_AllocateChannels(static_cast<int>(AudioSystem::kMaxVoices));
  // Sized by the count the mixer granted, so each channel number is a valid index.
  impl_->voiceOn.assign(static_cast<std::size_t>(channels), 0);
  impl_->open = true;
}

DesktopAudio::~DesktopAudio() {
  if (impl_->system) impl_->system->SetOutput(nullptr);
  if (impl_->open) {
    // Channels must stop before the chunks they read are freed. The nullptr entries in recorded
    // are harmless to Mix_FreeChunk.
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : impl_->converted) Mix_FreeChunk(c.chunk);
    impl_->converted.clear();
    for (auto& [name, chunk] : impl_->recorded) Mix_FreeChunk(chunk);
    impl_->recorded.clear();
    Mix_CloseAudio();
  }
  if (impl_->subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DesktopAudio::Attach(Engine& engine) {
  AudioSystem& system = engine.GetSystem<AudioSystem>();
  if (impl_->system && impl_->system != &system) impl_->system->SetOutput(nullptr);
  if (!impl_->open)
    engine.logger().Write(LogLevel::Warning,
                          "No audio device (" + impl_->error + "); the game runs silent");
  // These are set before SetOutput because loops already playing start during that call, and Start
  // needs the content and the logger.
  impl_->system = &system;
  impl_->content.SetRoots(engine.resources().roots());
  impl_->logger = &engine.logger();
  system.SetOutput(this);
}

bool DesktopAudio::PlaysRecorded(const std::string& clip) const {
  auto it = impl_->recorded.find(clip);
  return it != impl_->recorded.end() && it->second != nullptr;
}

bool DesktopAudio::ok() const {
  return impl_->open;
}

const std::string& DesktopAudio::error() const {
  return impl_->error;
}

void DesktopAudio::Start(VoiceId voice, const AudioClipPtr& clip, bool loop, float gain) {
  if (!impl_->open || !clip || clip->samples().empty()) return;
  Mix_Chunk* chunk = impl_->ChunkFor(clip);
  if (!chunk) return;
  int ch = impl_->FreeChannel();
  if (ch < 0) {
    if (!impl_->reportedFull) SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "Every mixer channel is busy");
    impl_->reportedFull = true;
    return;
  }
  // The level goes on before the first sample plays.
  Mix_Volume(ch, MixerVolume(gain));
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return;
  // The channel's previous voice has ended; dropping its entry keeps a late SetGain or Stop for it
  // from reaching the new sound.
  if (VoiceId old = impl_->voiceOn[static_cast<std::size_t>(ch)]) impl_->channelOf.erase(old);
  impl_->voiceOn[static_cast<std::size_t>(ch)] = voice;
  impl_->channelOf[voice] = ch;
}

void DesktopAudio::SetGain(VoiceId voice, float gain) {
  if (int ch = impl_->ChannelOf(voice); ch >= 0) Mix_Volume(ch, MixerVolume(gain));
}

void DesktopAudio::SetDevicePaused(bool paused) {
  if (!impl_->open) return;
  if (paused) {
    Mix_Pause(-1);
    return;
  }
  // Resumes voice by voice, since Mix_Resume(-1) would also wake those the game paused itself.
  for (auto [voice, ch] : impl_->channelOf)
    if (!impl_->pausedByGame.count(voice)) Mix_Resume(ch);
}

void DesktopAudio::SetPaused(VoiceId voice, bool paused) {
  if (paused)
    impl_->pausedByGame.insert(voice);
  else
    impl_->pausedByGame.erase(voice);
  int ch = impl_->ChannelOf(voice);
  if (ch < 0) return;
  if (paused)
    Mix_Pause(ch);
  else
    Mix_Resume(ch);
}

void DesktopAudio::Stop(VoiceId voice) {
  int ch = impl_->ChannelOf(voice);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  impl_->voiceOn[static_cast<std::size_t>(ch)] = 0;
  impl_->channelOf.erase(voice);
  impl_->pausedByGame.erase(voice);
}

// The device stays open and the loaded chunks stay cached, so a later Attach can use them again.
void DesktopAudio::Detached() {
  impl_->HaltAll();
  impl_->system = nullptr;
  impl_->logger = nullptr;
}

}  // namespace wrapple
