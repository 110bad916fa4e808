#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/engine_system.h"

namespace wrapple {

class Engine;

// Sound clips by name, each taken from the recipes the game gives the first time it is asked
// for and shared from then on. A recipe may hand back a clip that makes its samples later (see
// AudioClip): a sound output that will play them asks for them to be made on a worker.
class ClipLibrary : public EngineSystem {
 public:
  using Recipe = std::function<AudioClipPtr(const std::string& name)>;

  explicit ClipLibrary(Engine& engine) : engine_(engine) {}
  ~ClipLibrary() override;
  ClipLibrary(const ClipLibrary&) = delete;
  ClipLibrary& operator=(const ClipLibrary&) = delete;

  // The names the recipe can build, and the recipe; nullptr from it for a name it does not know.
  void SetRecipes(std::vector<std::string> names, Recipe recipe);

  // nullptr, with one log line per name, for a clip nobody knows.
  AudioClipPtr Get(const std::string& name);
  // A clip from elsewhere (a test, a recorded file) joins or replaces a built one.
  void Add(AudioClipPtr clip);
  // Takes every clip now, so that none is looked up in the middle of play.
  void BuildAll();
  std::size_t builtCount() const { return clips_.size(); }

  // Makes the samples of every clip on one worker thread: the clips asked for so far first, in
  // the order they were asked for (the scene asks for its first music first), then the rest.
  // Whoever needs a clip's samples before the worker gets to it makes them itself, or waits for
  // the worker when it is on that clip. Once is enough; later calls do nothing.
  void MakeSamplesInBackground();
  // Waits for the worker (tests, and the engine going away).
  void WaitForSamples();

 private:
  Engine& engine_;
  std::vector<std::string> names_;
  Recipe recipe_;
  std::map<std::string, AudioClipPtr> clips_;
  std::vector<std::string> asked_;  // names, in the order first asked for
  std::set<std::string> reported_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
};

}  // namespace wrapple
