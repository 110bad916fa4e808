#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/launch.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_system.h"

namespace wrapple {
namespace {

// The sound output as the game drives it: each voice's clip and its latest level.
class RecordingOutput : public AudioOutput {
 public:
  struct Voice {
    std::string clip;
    bool loop = false;
    std::vector<float> gains;
  };
  void Start(VoiceId voice, const AudioClipPtr& clip, bool loop, float gain) override {
    voices[voice] = {clip ? clip->name() : "", loop, {gain}};
  }
  void SetGain(VoiceId voice, float gain) override { voices[voice].gains.push_back(gain); }
  void SetPaused(VoiceId, bool) override {}
  void Stop(VoiceId) override {}
  std::map<VoiceId, Voice> voices;
};

// A run of the game from its start-up screen with this saved record.
std::unique_ptr<Engine> LaunchWithSave(const std::string& savedata) {
  LaunchOptions options;
  options.contentRoots = {DefaultContentDir()};
  options.http.simulated = true;
  options.prepare = [savedata](Engine& e) { e.store().SetString("savedata", savedata); };
  return LaunchGame(options);
}

TEST(MenuStartupAudioTest, MusicFollowsTheSavedSettingFromTheFirstFrame) {
  for (bool off : {true, false}) {
    RecordingOutput output;
    auto engine = LaunchWithSave(off ? R"({"offmusic":true})" : "{}");
    engine->GetSystem<AudioSystem>().SetOutput(&output);  // as the window attaches its mixer
    for (int i = 0; i < 3; ++i) engine->Frame(1.0 / 60);
    int loops = 0;
    for (auto& [id, voice] : output.voices) {
      if (!voice.loop) continue;
      ++loops;
      for (float gain : voice.gains) EXPECT_EQ(gain > 0, !off) << voice.clip << " off=" << off;
    }
    EXPECT_EQ(loops, 1) << "the menu music, off=" << off;
    engine->GetSystem<AudioSystem>().SetOutput(nullptr);
  }
}

}  // namespace
}  // namespace wrapple
