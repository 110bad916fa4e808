/*
 * Checks AudioSource and AudioSystem without a sound device. FakeOutput stands in as the backend
 * and notes the calls it gets, while the fixture attaches it to an engine whose trace is captured
 * as well. Tests make sources with Source, play clips of known length and step the engine in
 * frames of 1/60 s. They then compare the backend's calls, the gains of live voices and the trace
 * records.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/engine.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

using Calls = std::vector<std::string>;

// Records what the audio system asks of a backend.
class FakeOutput : public AudioOutput {
 public:
  void Start(VoiceId voice, const AudioClipPtr& clip, bool loop, float gain) override {
    calls.push_back("start " + clip->name() + (loop ? " loop" : ""));
    gains[voice] = gain;
    live[voice] = clip->name();
  }
  void SetGain(VoiceId voice, float gain) override { gains[voice] = gain; }
  void SetPaused(VoiceId, bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  void Stop(VoiceId voice) override {
    // The name must be read before the entry is erased, as the stop call itself only carries the
    // voice.
    calls.push_back("stop " + live[voice]);
    live.erase(voice);
  }
  void Detached() override { calls.push_back("detached"); }

  float GainOf(const std::string& clip) const {
    for (auto& [voice, name] : live)
      if (name == clip) return gains.at(voice);
    // No live voice plays the clip. A muted voice gives 0 instead, so the two can be told apart.
    return -1;
  }

  Calls calls;
  std::map<VoiceId, float> gains;
  std::map<VoiceId, std::string> live;
};

// A clip of this many seconds at a thousand samples a second.
AudioClipPtr Clip(const std::string& name, double seconds) {
  // At 1000 samples a second the sample count sets the length: 0.5 s makes 500 samples.
  return std::make_shared<const AudioClip>(
      name, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.1f));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    EngineOptions o;
    o.trace = &trace;
    engine = std::make_unique<Engine>(o);
    audio().SetOutput(&output);
  }
  AudioSystem& audio() { return engine->GetSystem<AudioSystem>(); }
  AudioSource* Source(const std::string& name, AudioClipPtr clip = nullptr, bool loop = false) {
    // The scope closes on return, so a source is already switched on before the caller changes
    // fields such as playOnAwake.
    Engine::BuildScope scope(*engine);
    auto* s = engine->CreateGameObject(name)->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    return s;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }
  nlohmann::ordered_json Members(const nlohmann::ordered_json& record) {
    // Works on a copy without the time and frame, which differ by when a record was made. The
    // ordered type keeps the member order, so the dumped text can be compared directly.
    nlohmann::ordered_json m = record;
    m.erase("t");
    m.erase("frame");
    return m;
  }

  testing::TraceCapture trace;
  // Declared before the engine so that it outlives it: the engine calls Detached on the attached
  // output while it is being destroyed.
  FakeOutput output;
  std::unique_ptr<Engine> engine;
};

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthInGameTime) {
  AudioSource* s = Source("fx", Clip("half", 0.5));
  s->Play();
  Frames(20);
  engine->time().timeScale = 0;  // a full-screen ad: game time stands still, so does the clip
  Frames(100);
  EXPECT_TRUE(s->isPlaying());
  engine->time().timeScale = 1;
  Frames(9);
  EXPECT_TRUE(s->isPlaying());
  Frames(1);  // 30 frames of 1/60 s
  EXPECT_FALSE(s->isPlaying());
  // Stopped game time does not reach the backend as a pause; only the start and the stop are sent.
  // The 20 frames before and 10 after make up the 30 that the clip lasts.
  EXPECT_EQ(output.calls, (Calls{"start half", "stop half"}));
  EXPECT_EQ(audio().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, LoopingClipPlaysUntilStopped) {
  AudioSource* s = Source("music", Clip("tune", 0.1), true);
  s->Play();
  // Two seconds, twenty times the clip's length, with no further start sent to the backend.
  Frames(120);
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(output.calls, (Calls{"start tune loop", "stop tune"}));
}

TEST_F(AudioSourceTest, PlayRestartsAndReplacesTheClip) {
  AudioSource* s = Source("fx", Clip("a", 0.5));
  s->Play();
  Frames(20);
  s->clip = Clip("b", 0.5);
  s->Play();
  Frames(29);
  EXPECT_TRUE(s->isPlaying()) << "the new clip counts from its own start";
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(output.calls, (Calls{"start a", "stop a", "start b", "stop b"}));
}

TEST_F(AudioSourceTest, OneShotsMixOnTopWithoutTouchingTheClip) {
  AudioClipPtr own = Clip("own", 5);
  AudioSource* s = Source("soundOther", own);
  s->volume = 0.5f;
  s->PlayOneShot(Clip("click", 0.1), 0.5f);
  s->PlayOneShot(Clip("click2", 0.2));
  EXPECT_EQ(s->clip, own);
  EXPECT_FALSE(s->isPlaying()) << "one-shots are not the source's clip";
  // The source's volume times the shot's own scale: 0.5 * 0.5 = 0.25. The other shot gives no
  // scale and plays at the source's 0.5.
  EXPECT_FLOAT_EQ(output.GainOf("click"), 0.25f);
  EXPECT_FLOAT_EQ(output.GainOf("click2"), 0.5f);
  // Six frames are 0.1 s, just the length of "click"; "click2" has as much again to go.
  Frames(6);
  EXPECT_EQ(output.live.size(), 1u) << "the shorter one has ended";
  s->Stop();  // takes the one-shots with it
  EXPECT_TRUE(output.live.empty());
}

TEST_F(AudioSourceTest, EveryStartIsTracedAsSoundOrMusic) {
  AudioSource* fx = Source("soundOther");
  fx->mute = true;
  fx->volume = 0.8f;
  AudioSource* music = Source("music", Clip("music_menu", 1), true);
  music->isMusic = true;
  music->volume = 0.3f;
  fx->PlayOneShot(Clip("click", 0.1), 0.5f);
  music->Play();
  auto sounds = trace.OfType("sound");
  auto tracks = trace.OfType("music");
  ASSERT_EQ(sounds.size(), 1u);
  ASSERT_EQ(tracks.size(), 1u);
  // The volume is the product 0.8 * 0.5 = 0.4 even though the source is muted; muting is reported
  // in its own member. The record's type follows isMusic, not the clip or its name.
  EXPECT_EQ(Members(sounds[0]).dump(),
            R"({"type":"sound","source":"soundOther","clip":"click","volume":0.4,"muted":true})");
  EXPECT_EQ(Members(tracks[0]).dump(),
            R"({"type":"music","source":"music","clip":"music_menu","volume":0.3,"muted":false})");
}

TEST_F(AudioSourceTest, MusicLevelChangesAreTracedOnceEach) {
  AudioSource* music = Source("music", Clip("tune", 1), true);
  music->isMusic = true;
  AudioSource* fx = Source("fx", Clip("fx", 1), true);
  music->Play();
  fx->Play();
  Frames(2);
  music->volume = 0.3f;  // the result popup ducks the music
  fx->volume = 0.3f;
  // Three frames at the new level must give one record, since only a change is traced.
  Frames(3);
  music->mute = true;
  Frames(1);
  std::vector<std::string> heard;
  for (auto& r : trace.OfType("music"))
    heard.push_back(r["volume"].dump() + (r["muted"].get<bool>() ? " muted" : ""));
  EXPECT_EQ(heard, (std::vector<std::string>{"1.0", "0.3", "0.3 muted"}));
  EXPECT_EQ(trace.OfType("sound").size(), 1u) << "effects trace their starts only";
}

TEST_F(AudioSourceTest, VolumeAndMuteReachTheOutputWhilePlaying) {
  AudioSource* s = Source("music", Clip("tune", 1), true);
  s->mute = true;
  s->Play();
  s->PlayOneShot(Clip("voice", 1), 0.5f);
  EXPECT_EQ(output.GainOf("tune"), 0.0f);
  EXPECT_EQ(output.GainOf("voice"), 0.0f);
  s->mute = false;
  s->volume = 0.6f;
  // A changed volume or mute is passed on with the next frame. The one-shot keeps its own scale:
  // 0.6 * 0.5 = 0.3.
  Frames(1);
  EXPECT_FLOAT_EQ(output.GainOf("tune"), 0.6f);
  EXPECT_FLOAT_EQ(output.GainOf("voice"), 0.3f);
  s->volume = 3.0f;  // out of range: heard as full
  Frames(1);
  EXPECT_FLOAT_EQ(output.GainOf("tune"), 1.0f);
}

TEST_F(AudioSourceTest, PausedClipHoldsItsPlace) {
  AudioSource* s = Source("fx", Clip("half", 0.5));
  s->Play();
  Frames(10);
  s->Pause();
  // A paused source does not count as playing, though its voice is kept. The clip's 30 frames are
  // split 10 and 20 around the pause.
  EXPECT_FALSE(s->isPlaying());
  Frames(100);
  s->UnPause();
  Frames(19);
  EXPECT_TRUE(s->isPlaying());
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(output.calls, (Calls{"start half", "pause", "resume", "stop half"}));
}

TEST_F(AudioSourceTest, SwitchingOffOrDestroyingSilencesTheSource) {
  AudioSource* a = Source("a", Clip("a", 1), true);
  AudioSource* b = Source("b", Clip("b", 1), true);
  a->Play();
  b->Play();
  a->gameObject().SetActive(false);
  engine->Destroy(&b->gameObject());
  Frames(1);
  EXPECT_TRUE(output.live.empty());
  EXPECT_EQ(audio().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenSwitchedOn) {
  AudioSource* bg = Source("bg", Clip("bg", 1));
  // The source was on once already with playOnAwake unset and stayed silent. The flag takes effect
  // when the object is next switched on, so it is set while the object is off.
  bg->gameObject().SetActive(false);
  bg->playOnAwake = true;
  Source("quiet", Clip("quiet", 1));
  EXPECT_TRUE(output.calls.empty());
  bg->gameObject().SetActive(true);
  EXPECT_EQ(output.calls, (Calls{"start bg"}));
}

TEST_F(AudioSourceTest, NothingToPlayIsLoggedAndIgnored) {
  AudioSource* empty = Source("empty");
  AudioSource* off = Source("off", Clip("x", 1));
  off->gameObject().SetActive(false);
  empty->Play();
  empty->PlayOneShot(nullptr);
  off->Play();
  EXPECT_TRUE(output.calls.empty());
  EXPECT_TRUE(trace.HasLogContaining("'empty' has no clip"));
  EXPECT_TRUE(trace.HasLogContaining("'off' is switched off"));
  EXPECT_TRUE(trace.OfType("sound").empty());
}

TEST_F(AudioSourceTest, TooManyVoicesDropTheOldestEffectNotTheMusic) {
  AudioSource* music = Source("music", Clip("tune", 1), true);
  music->Play();
  AudioSource* fx = Source("fx");
  // The music holds one voice, so the last of these shots is one too many.
  for (std::size_t i = 0; i < AudioSystem::kMaxVoices; ++i)
    fx->PlayOneShot(Clip("fx" + std::to_string(i), 1));
  EXPECT_EQ(audio().voiceCount(), AudioSystem::kMaxVoices);
  EXPECT_TRUE(music->isPlaying());
  // Index 0 is the music's start, and the next kMaxVoices - 1 entries are effects that fill the
  // remaining voices. So the first stop sits at index kMaxVoices, before the last effect starts.
  // The music is spared here without isMusic being set.
  EXPECT_EQ(output.calls[AudioSystem::kMaxVoices], "stop fx0");
}

TEST_F(AudioSourceTest, OutputAttachedLaterPicksUpTheLoops) {
  audio().SetOutput(nullptr);
  EXPECT_EQ(output.calls, (Calls{"detached"}));
  output.calls.clear();
  Source("music", Clip("tune", 1), true)->Play();
  Source("fx", Clip("fx", 1))->Play();
  FakeOutput later;
  // Only the loop is started on the new output. The effect began while no output was attached and
  // is not played late.
  audio().SetOutput(&later);
  EXPECT_EQ(later.calls, (Calls{"start tune loop"}));
  EXPECT_TRUE(output.calls.empty());
  // The engine is destroyed while the local output still exists, because it calls Detached on it.
  engine.reset();
  EXPECT_EQ(later.calls.back(), "detached");
}

}  // namespace
}  // namespace wrapple
