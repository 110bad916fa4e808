#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/engine_system.h"

namespace wrapple {

class Engine;

// Sound clips by name, each built from the recipes the game gives the first time it is asked
// for and shared from then on.
class ClipLibrary : public EngineSystem {
 public:
  using Recipe = std::function<AudioClipPtr(const std::string& name)>;

  explicit ClipLibrary(Engine& engine) : engine_(engine) {}

  // The names the recipe can build, and the recipe; nullptr from it for a name it does not know.
  void SetRecipes(std::vector<std::string> names, Recipe recipe);

  // nullptr, with one log line per name, for a clip nobody knows.
  AudioClipPtr Get(const std::string& name);
  // A clip from elsewhere (a test, a recorded file) joins or replaces a built one.
  void Add(AudioClipPtr clip);
  // Builds every clip now, so that none is built in the middle of play.
  void BuildAll();
  std::size_t builtCount() const { return clips_.size(); }

 private:
  Engine& engine_;
  std::vector<std::string> names_;
  Recipe recipe_;
  std::map<std::string, AudioClipPtr> clips_;
  std::set<std::string> reported_;
};

}  // namespace wrapple
