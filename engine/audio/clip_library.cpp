#include "engine/audio/clip_library.h"

#include "engine/engine.h"

namespace wrapple {

AudioClipPtr ClipLibrary::Get(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  AudioClipPtr built = recipe_ ? recipe_(name) : nullptr;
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

void ClipLibrary::SetRecipes(std::vector<std::string> names, Recipe recipe) {
  names_ = std::move(names);
  recipe_ = std::move(recipe);
}

void ClipLibrary::BuildAll() {
  for (const std::string& name : names_) Get(name);
}

}  // namespace wrapple
