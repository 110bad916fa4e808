#include "engine/audio/clip_library.h"

#include "engine/audio/clip_synth.h"
#include "engine/engine.h"

namespace wrapple {

AudioClipPtr ClipLibrary::Get(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  AudioClipPtr built = ClipSynth::Build(name);
  if (!built) {
    if (reported_.insert(name).second)
      engine_.logger().Write(LogLevel::Warning, "There is no sound clip named '" + name + "'");
    return nullptr;
  }
  clips_.emplace(name, built);
  return built;
}

void ClipLibrary::Add(AudioClipPtr clip) {
  if (clip) clips_[clip->name()] = std::move(clip);
}

void ClipLibrary::BuildAll() {
  for (const std::string& name : ClipSynth::Names()) Get(name);
}

}  // namespace wrapple
