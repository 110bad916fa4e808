#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/engine_system.h"

namespace wrapple {

class Engine;

// The game's clips by name (see ClipSynth for the names), each built the first time it is
// asked for and shared from then on.
class ClipLibrary : public EngineSystem {
 public:
  explicit ClipLibrary(Engine& engine) : engine_(engine) {}

  // nullptr, with one log line per name, for a clip nobody knows.
  AudioClipPtr Get(const std::string& name);
  // A clip from elsewhere (a test, a recorded file) joins or replaces a built one.
  void Add(AudioClipPtr clip);
  // Builds every clip now, so that none is built in the middle of play.
  void BuildAll();
  std::size_t builtCount() const { return clips_.size(); }

 private:
  Engine& engine_;
  std::map<std::string, AudioClipPtr> clips_;
  std::set<std::string> reported_;
};

}  // namespace wrapple
