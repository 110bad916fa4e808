/*
 * Runs a MusicController through real engine frames and checks which clip each audio source
 * starts, whether it is muted and how loud the music is. The fixture builds an engine by hand with
 * one Datacontroller and one player fed from a fixed clip table. Each test runs a frame first, so
 * that the player's first run has applied the saved settings, then calls the player. Results are
 * read from the player's sources at once or from the sound and music starts collected in the
 * trace.
 */
#include "ui/music_controller.h"

#include <gtest/gtest.h>

#include "app/scenes.h"
#include "data/datacontroller.h"
#include "engine/engine.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// Keys with a braced list hold clips picked by index; keys with a bare string hold one effect. The
// lists differ in length on purpose of the tests below: an index past a one-clip list must still
// be accepted.
const nlohmann::json kClips = {{"bgsCl", {"music_menu", "music_play"}},
                               {"finishToLoseCl", {"finish_lose_1", "finish_lose_2"}},
                               {"popupLoseCl", {"popup_lose_1", "popup_lose_2"}},
                               {"btnLoseDisplay", {"btn_lose_display"}},
                               {"finishToWinCl", {"finish_win_1"}},
                               {"popupWinCl", {"popup_win_1"}},
                               {"soundBtn", "click"},
                               {"soundHandStretch", "hand_stretch"},
                               {"soundTouchWinObj", "touch_win"},
                               {"soundTouchLoseObj", "touch_lose"}};

class MusicControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static state such as MusicController::instance outlives a test in the same process, so it is
    // reset before the new engine is built. Otherwise the player made here could meet an earlier
    // one and be taken for the duplicate.
    ResetProcessStatics();
    EngineOptions options;
    options.trace = &trace;
    engine = std::make_unique<Engine>(options);
    Engine::BuildScope scope(*engine);
    // Made ahead of the player, whose first run reads the sound and music settings kept here.
    data = engine->CreateGameObject("Datacontroller")->AddComponent<Datacontroller>();
    data->Configure({{"debug", true}}, {});
    player = AddPlayer();
  }
  // Opens its own build scope, so a test can also call it later, between frames. The engine owns
  // the component; for a second player the returned pointer is to an object already marked
  // destroyed.
  MusicController* AddPlayer() {
    Engine::BuildScope scope(*engine);
    auto* m = engine->CreateGameObject("MusicController")->AddComponent<MusicController>();
    m->Configure(kClips);
    return m;
  }
  void Frame() { engine->Frame(1.0 / 60); }
  // The last start traced for the named source.
  nlohmann::ordered_json LastStart(const std::string& source) {
    // Stays null when the source never started. Indexing a null value gives null again, so a check
    // on the result fails instead of throwing.
    nlohmann::ordered_json last;
    for (auto& r : trace.records)
      if ((r["type"] == "sound" || r["type"] == "music") && r["source"] == source) last = r;
    return last;
  }

  // Declared before the engine so that it is destroyed after it: the engine is given a pointer to
  // this trace.
  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  Datacontroller* data = nullptr;
  MusicController* player = nullptr;
};

TEST_F(MusicControllerTest, SoundOffSilencesEffectsWhileMusicPlays) {
  data->saveData.offsound = true;
  Frame();  // first run applies the settings
  player->PlaySoundBG(true, 1);
  player->SoundClickButton();
  player->PlaySoundFinishToWin(true, 0);
  Frame();
  EXPECT_EQ(LastStart("music")["clip"], "music_play");
  // The two settings are separate: offsound covers the effect sources and leaves the music source
  // alone.
  EXPECT_EQ(LastStart("music")["muted"], false);
  EXPECT_EQ(LastStart("soundOther")["clip"], "click");
  EXPECT_EQ(LastStart("soundOther")["muted"], true);
  EXPECT_EQ(LastStart("soundfinishToWin")["muted"], true);
}

TEST_F(MusicControllerTest, FullScreenAdMutesThenSettingsComeBack) {
  data->saveData.offsound = true;
  Frame();
  player->PlaySoundBG(true, 0);
  player->MuteAllMusic();
  player->MuteAllSound();
  EXPECT_TRUE(player->music->mute);
  EXPECT_TRUE(player->soundOther->mute);
  // Muting for the ad leaves the saved flags as they are, so these calls can restore each source
  // from them: offmusic is false and the music returns, offsound is true and the effects stay
  // muted.
  player->ChangeSettingMusic();
  player->ChangeSettingSound();
  EXPECT_FALSE(player->music->mute);
  EXPECT_TRUE(player->soundOther->mute) << "sound stays off as the player chose";
}

TEST_F(MusicControllerTest, PopupSoundsDuckTheMusicUntilTheNextTrack) {
  Frame();
  player->PlaySoundBG(true, 1);
  player->PlaySoundLosePopUp(true, 0);
  EXPECT_FLOAT_EQ(player->music->volume, 0.3f);
  EXPECT_TRUE(player->soundpopUpLose->isPlaying());
  // Starting the same track again counts as the next track and brings the volume back to full,
  // which also lets the win popup's own ducking be seen below.
  player->PlaySoundBG(true, 1);
  EXPECT_FLOAT_EQ(player->music->volume, 1.0f);
  player->PlaySoundWinPopUp(true, 2);  // any non-negative index only enables it
  EXPECT_FLOAT_EQ(player->music->volume, 0.3f);
}

TEST_F(MusicControllerTest, NegativeIndexesSilenceTheResultSounds) {
  Frame();
  player->PlaySoundBG(true, 1);
  // With the play flag true, the index alone decides: -1 starts nothing and, for the popup sound,
  // leaves the music at full volume.
  player->PlaySoundLosePopUp(true, -1);
  player->PlaySoundFinishToLose(true, -1);
  player->PlaySoundBtnLoseDisplay(true, -1);
  EXPECT_FLOAT_EQ(player->music->volume, 1.0f);
  EXPECT_FALSE(player->soundpopUpLose->isPlaying());
  EXPECT_FALSE(player->soundfinishToLose->isPlaying());
  EXPECT_FALSE(player->soundBtnLoseDisplay->isPlaying());
}

TEST_F(MusicControllerTest, ResultSoundsPickTheirClipByIndex) {
  Frame();
  player->PlaySoundFinishToLose(true, 1);
  EXPECT_EQ(player->soundfinishToLose->clip->name(), "finish_lose_2");
  player->PlaySoundBtnLoseDisplay(true, 5);  // only the first clip exists and plays
  EXPECT_EQ(player->soundBtnLoseDisplay->clip->name(), "btn_lose_display");
  player->StopAllSound();
  EXPECT_FALSE(player->soundfinishToLose->isPlaying());
  EXPECT_FALSE(player->soundBtnLoseDisplay->isPlaying());
}

// With no sound output (the headless runner) a clip is timed by its length alone: it plays and
// ends on time, and its samples are never made.
TEST_F(MusicControllerTest, ClipsEndOnTimeWithoutTheirSamples) {
  Frame();
  player->PlaySoundFinishToWin(true, 0);  // 1.3 s
  // Sixty frames of 1/60 s make 1.0 s, short of the 1.3 s clip; the thirty after them reach 1.5 s,
  // past its end.
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_TRUE(player->soundfinishToWin->isPlaying());
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(player->soundfinishToWin->isPlaying());
  EXPECT_EQ(LastStart("soundfinishToWin")["clip"], "finish_win_1");
  EXPECT_FALSE(player->finishToWinCl[0]->made());
}

TEST_F(MusicControllerTest, ASecondPlayerLeavesAndTheFirstKeepsPlaying) {
  Frame();
  player->PlaySoundBG(true, 0);
  MusicController* second = AddPlayer();
  EXPECT_EQ(MusicController::instance.get(), player);
  EXPECT_TRUE(second->gameObject().destroyed());
  // Gives the engine a frame with the duplicate already destroyed, to show that its going does not
  // stop the first player's music.
  Frame();
  EXPECT_TRUE(player->music->isPlaying());
}

}  // namespace
}  // namespace wrapple
