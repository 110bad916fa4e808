#include <gtest/gtest.h>

#include "engine/time.h"
#include "game/game_fixture.h"
#include "ui/intro_panel.h"
#include "ui/music_controller.h"

namespace wrapple {
namespace {

// Level 4 (index 3) opens the first intro the first time it is played.
class IntroTest : public testing::GameSceneTest {
 protected:
  void SetUp() override { Launch(5, R"({"currentLevel":3,"hightestLevel":3,"tut":3})"); }

  IntroPanel* intro() { return game().introPanel; }
  bool Open() { return intro() && intro()->gameObject().activeSelf(); }
  double Now() { return engine->time().unscaledTime; }
  // Runs frames until the intro closes; false when it is still open after `limit` seconds.
  bool RunUntilClosed(double limit) {
    for (double end = Now() + limit; Now() < end;) {
      Frames(1);
      if (!Open()) return true;
    }
    return false;
  }
  std::vector<std::string> Voices() {
    std::vector<std::string> clips;
    for (auto& r : trace.OfType("sound"))
      if (r["clip"].get<std::string>().rfind("voice_", 0) == 0) clips.push_back(r["clip"]);
    return clips;
  }
};

TEST_F(IntroTest, OpensLaidOutOverTheScreenWithMenuMusicAtHalfVolume) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(intro()->gameObject().name, "IntroPanel_0");
  Vector3 scale = intro()->transform().localScale();
  EXPECT_FLOAT_EQ(scale.x, 1.005f);
  EXPECT_FLOAT_EQ(scale.y, 1.005f);
  EXPECT_FLOAT_EQ(scale.z, 0);
  EXPECT_FLOAT_EQ(MusicController::instance->music->volume, 0.5f);
  EXPECT_TRUE(save().showIntro);
}

TEST_F(IntroTest, SpeaksItsLinesInOrderThenClosesFiveSecondsAfterTheCueToTrackOne) {
  const double opened = Now();
  ASSERT_TRUE(RunUntilClosed(20));
  EXPECT_EQ(Voices(), (std::vector<std::string>{"voice_1", "voice_2", "voice_3"}));
  // The animation's closing cue comes at 3.2 s; the popup closes 5 s after it.
  EXPECT_NEAR(Now() - opened, 3.2 + IntroPanel::kCloseDelay, 0.05);
  auto music = trace.OfType("music");
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music.back()["clip"], "music_play");
  EXPECT_FLOAT_EQ(MusicController::instance->music->volume, 1.0f);
}

TEST_F(IntroTest, PausedGameTimeDoesNotCountTowardsTheClose) {
  const double opened = Now();
  while (Now() - opened < 4.0) Frames(1);  // the wait has begun
  Time::SetTimeScale(0);                   // a full-screen ad shows for 3 s
  while (Now() - opened < 7.0) Frames(1);
  Time::SetTimeScale(1);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunUntilClosed(20));
  EXPECT_NEAR(Now() - opened, 3.2 + IntroPanel::kCloseDelay + 3.0, 0.05);
}

TEST_F(IntroTest, TheOkButtonClosesAtOnceWithTheGameMusic) {
  Frames(10);
  intro()->CloseMeButPlayMusic();
  EXPECT_FALSE(Open());
  EXPECT_EQ(trace.OfType("music").back()["clip"], "music_play");
  // The game scene drives the level again.
  int before = obstacle->updates;
  Frames(3);
  EXPECT_GT(obstacle->updates, before);
}

TEST_F(IntroTest, MoreSoundCuesThanClipsAreLoggedAndSkipped) {
  const int clips = static_cast<int>(intro()->soundIntro.size());
  for (int i = 0; i <= clips; ++i) intro()->EventPlaySound();
  EXPECT_EQ(static_cast<int>(Voices().size()), clips);
  EXPECT_TRUE(trace.HasLogContaining("IntroPanel_0 has no voice clip 3"));
}

}  // namespace
}  // namespace wrapple
