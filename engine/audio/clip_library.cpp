/*
 * Caches clips by name and can have a worker make their samples ahead of use. Get and Add fill the
 * map and note each new name in asked_, which sets the worker's order. The worker walks its own
 * list of shared pointers, so it never touches the map.
 */
#include "engine/audio/clip_library.h"

#include "engine/engine.h"

namespace wrapple {

ClipLibrary::~ClipLibrary() {
  // Set before the join: the worker checks it between clips, so the wait lasts no longer than the
  // clip in progress.
  stop_ = true;
  WaitForSamples();
}

AudioClipPtr ClipLibrary::Get(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  AudioClipPtr built = recipe_ ? recipe_(name) : nullptr;
  if (!built) {
    // A failed lookup is not cached: the next Get tries the recipe again, but the warning is not
    // repeated.
    if (reported_.insert(name).second)
      engine_.logger().Write(LogLevel::Warning, "There is no sound clip named '" + name + "'");
    return nullptr;
  }
  clips_.emplace(name, built);
  asked_.push_back(name);
  return built;
}

void ClipLibrary::Add(AudioClipPtr clip) {
  if (!clip) return;
  auto [it, added] = clips_.insert_or_assign(clip->name(), std::move(clip));
  if (added) asked_.push_back(it->first);
}

void ClipLibrary::SetRecipes(std::vector<std::string> names, Recipe recipe) {
  names_ = std::move(names);
  recipe_ = std::move(recipe);
}

void ClipLibrary::BuildAll() {
  for (const std::string& name : names_) Get(name);
}

void ClipLibrary::MakeSamplesInBackground() {
  if (worker_.joinable()) return;
  // The lookups stay on this thread; the worker only makes samples, which clips do safely.
  BuildAll();
  std::vector<AudioClipPtr> order;
  for (const std::string& name : asked_) order.push_back(clips_.at(name));
  worker_ = std::thread([this, order = std::move(order)] {
    for (const AudioClipPtr& clip : order) {
      if (stop_) return;
      clip->samples();
    }
  });
}

void ClipLibrary::WaitForSamples() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace wrapple
