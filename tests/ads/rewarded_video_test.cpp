// Rewarded videos through the ad controller and the simulated network: when the reward is paid,
// what it counts, and what the game clock and the audio do around it.

#include <gtest/gtest.h>

#include "ads_test_fixture.h"

namespace wrapple {
namespace {

using testing::AdsTest;

// One way a rewarded video can go, with what must follow from it. The fields shown and paid are
// separate because a video can be passed to the network and still earn nothing.
struct VideoCase {
  const char* name;
  nlohmann::json rewarded;  // the network's settings for the format
  bool shown;               // the controller passes the show to the network
  double closeAt;           // seconds after the show that the player closes; < 0: no card
  bool paid;
  int loadsAfter;  // load requests from the show on
};

// GoogleTest finds this by its signature and prints the case's name in failure messages instead of
// the object's bytes.
void PrintTo(const VideoCase& c, std::ostream* os) {
  *os << c.name;
}

class VideoOutcomeTest : public AdsTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(VideoOutcomeTest, RewardClockAudioAndTheNextLoad) {
  const VideoCase& c = GetParam();
  Start({{"rewarded", c.rewarded}});
  game().BtnHint();
  auto request = LastAd("show_video");
  EXPECT_EQ(request["placement"], "hint");
  EXPECT_EQ(request["shown"], c.shown);

  if (c.closeAt < 0) {
    // No card: a failed display or none ready gives the clock and the audio back at once.
    Frames(2);
    EXPECT_FALSE(TapAdClose()) << "no card to close";
  } else {
    // Half a second is inside each video that opens, so closeAt has to be at least 0.5 or the wait
    // further down would be negative.
    Seconds(0.5);
    EXPECT_EQ(TimeScale(), 0) << "the game stands still under the video";
    EXPECT_TRUE(MusicMuted());
    EXPECT_TRUE(SoundMuted());
    // The rest of the time up to the close: for closeAt 3.2 that is 2.7 s more, 0.2 s past the end
    // of a 3 s video.
    Seconds(c.closeAt - 0.5);
    ASSERT_TRUE(TapAdClose());
    Frames(3);
    EXPECT_EQ(TimeScale(), 0) << "the reward routine waits 0.1 s of real time first";
    EXPECT_FALSE(MusicMuted()) << "the audio comes back with the close";
    // Together with the three frames above this makes seven. At 1/60 s a frame that is 0.05 s
    // before the first check and about 0.117 s by now, so the 0.1 s wait is held from both sides.
    Frames(4);
  }
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_FALSE(MusicMuted());
  EXPECT_FALSE(SoundMuted());
  EXPECT_EQ(level().hint->gameObject().activeSelf(), c.paid);
  // The hint itself, both counters and both events hang on the reward, so an unpaid video must
  // leave all of them untouched.
  EXPECT_EQ(DataParam::countHint, c.paid ? 1 : 0);
  EXPECT_EQ(DataParam::countShowVideo, c.paid ? 1 : 0);
  EXPECT_EQ(CallsOf("SUM_VIDEO_SHOW_NAME"),
            c.paid ? std::vector<std::string>{"hint"} : std::vector<std::string>{});
  // The event carries the level number counted from 1: the saved currentLevel is 1 here, so it
  // says "2".
  EXPECT_EQ(CallsOf("HINT_LEVEL_NAME"),
            c.paid ? std::vector<std::string>{"2"} : std::vector<std::string>{});
  EXPECT_EQ(NetworkCount("load:rewarded"), c.loadsAfter);
  if (c.closeAt >= 0) {
    EXPECT_FALSE(static_cast<bool>(AdsController::instance->acreward)) << "none left behind";
  }
}

// In RewardJustAfterTheClose the reward comes at 3.05 s, after the close at 3.0 s but within the
// 0.1 s that the reward routine waits, so it is still paid. FailsToDisplay has shown set to true
// because the controller did hand the video over; the failure came after that. The names become
// part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Videos, VideoOutcomeTest,
    ::testing::Values(VideoCase{"NoneReady", {{"fill", false}}, false, -1, false, 1},
                      VideoCase{"WatchedToTheEnd", {{"video_seconds", 3}}, true, 3.2, true, 1},
                      VideoCase{"ClosedEarly", {{"video_seconds", 3}}, true, 1.0, false, 1},
                      VideoCase{"RewardJustAfterTheClose",
                                {{"video_seconds", 3}, {"reward_at", 3.05}},
                                true,
                                3.0,
                                true,
                                1},
                      VideoCase{"FailsToDisplay", {{"show_error", 7}}, true, -1, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, WatchedVideosTwoFiveAndTenAreCountedForAttribution) {
  // The short times keep ten rounds quick: 0.6 s outlasts the 0.5 s video, and the 0.4 s after the
  // close covers the 0.1 s reward wait and the 0.1 s load.
  Start({{"rewarded", {{"video_seconds", 0.5}, {"latency", 0.1}}}});
  GameObject* owner = engine->CreateGameObject("Owner");
  auto* screen = owner->AddComponent<Component>();
  int rewards = 0;
  for (int i = 0; i < 10; ++i) {
    // The callback is tied to a component that stays alive through the test, so none of the ten
    // rewards is dropped for a missing owner.
    AdsController::ShowVideo({*screen, [&rewards] { ++rewards; }}, "video_unlock_hand_shop");
    ASSERT_EQ(LastAd("show_video")["shown"], true) << "video " << i + 1;
    Seconds(0.6);
    ASSERT_TRUE(TapAdClose());
    Seconds(0.4);  // the reward routine, then the next video loads
  }
  EXPECT_EQ(rewards, 10);
  EXPECT_EQ(DataParam::countShowVideo, 10);
  // The event is sent when the count reaches 2, 5 and 10, and the other seven videos send none.
  EXPECT_EQ(CallsOf("SHOW_VIDEO_ATTRIBUTION"), (std::vector<std::string>{"2", "5", "10"}));
  EXPECT_EQ(CallsOf("AF_VIDEO_DISPLAYED").size(), 10u);
  EXPECT_EQ(CallsOf("AF_VIDEO_API_CALLED").size(), 10u) << "each reload reports its load";
  EXPECT_EQ(CallsOf("OnAdRevenuePaidEvent").size(), 10u);
}

TEST_F(AdsTest, ASecondTapWhileAVideoIsOpenLeavesItsRewardAlone) {
  Start({{"rewarded", {{"video_seconds", 2}}}});
  game().BtnHint();
  Seconds(0.5);
  // The skip asks for a video while the hint's is still open. It is refused, and the refusal must
  // not replace or clear the reward that is waiting.
  game().BtnSkip("skip");
  EXPECT_EQ(LastAd("show_video")["placement"], "skip");
  EXPECT_EQ(LastAd("show_video")["shown"], false);
  EXPECT_EQ(NetworkCount("show:rewarded"), 1);
  // With the 0.5 s above this makes 2.2 s, past the end of the 2 s video, so the hint's reward has
  // been earned before the close.
  Seconds(1.7);
  ASSERT_TRUE(TapAdClose());
  Seconds(0.2);
  EXPECT_TRUE(level().hint->gameObject().activeSelf()) << "the first tap's reward is paid";
  EXPECT_EQ(save().currentLevel, 1) << "the second tap's skip is not";
  EXPECT_EQ(CallsOf("SUM_VIDEO_SHOW_NAME"), std::vector<std::string>{"hint"});
}

// The reward belongs to the component that asked for it. Once the scene reload has destroyed that
// component the callback is not run, so countHint stays 0, while countShowVideo still rises
// because the video was watched to its end.
TEST_F(AdsTest, ARewardWhoseSceneIsGoneDoesNothing) {
  Start({{"rewarded", {{"video_seconds", 1}}}});
  game().BtnHint();
  Seconds(0.3);
  // The scene is loaded again under the video (a skip elsewhere, a level grid button...).
  engine->LoadScene(kGameScene);
  Seconds(1.0);
  ASSERT_TRUE(TapAdClose());
  Seconds(0.2);
  EXPECT_FALSE(level().hint->gameObject().activeSelf()) << "the new level got no hint";
  EXPECT_EQ(DataParam::countHint, 0);
  EXPECT_EQ(DataParam::countShowVideo, 1) << "the video was still watched";
  EXPECT_EQ(TimeScale(), 1);
}

TEST_F(AdsTest, HintThenSkipLandOnTheNextLevel) {
  Start({{"rewarded", {{"video_seconds", 1}, {"latency", 0.2}}}});
  game().BtnHint();
  Seconds(1.1);
  ASSERT_TRUE(TapAdClose());
  // Long enough for the 0.1 s reward wait and the 0.2 s load, so that a second video is ready for
  // the skip.
  Seconds(0.5);
  game().BtnSkip("skip");
  Seconds(1.1);
  ASSERT_TRUE(TapAdClose());
  Seconds(0.2);
  EXPECT_EQ(save().currentLevel, 2);
  EXPECT_EQ(save().hightestLevel, 2);
  EXPECT_EQ(DataParam::countHint, 1);
  EXPECT_EQ(DataParam::levelHintOrSkip, 2);
  EXPECT_EQ(CallsOf("HINT_LEVEL_NAME"), std::vector<std::string>{"2"});
  // Both events say "2" because the skip reports the level it leaves: currentLevel is still 1 at
  // that moment and becomes 2 afterwards.
  EXPECT_EQ(CallsOf("SKIP_LEVEL_NAME"), std::vector<std::string>{"2"});
  EXPECT_EQ(CallsOf("SHOW_VIDEO_ATTRIBUTION"), std::vector<std::string>{"2"});
  EXPECT_EQ(CallsOf("FOLLOW_BUTTON_GAMEPLAY"), (std::vector<std::string>{"hint", "skip"}));
}

// With sound off in the settings, no full-screen ad gives the sound back, however it ends.
struct EndCase {
  const char* name;
  nlohmann::json formats;
  bool interstitial;
  // False when the network refuses to display the ad, so there is no card to close and the
  // settings must come back without one.
  bool displays;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class AdEndTest : public AdsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AdEndTest, ThePlayersSettingsComeBack) {
  const EndCase& c = GetParam();
  // Sound is off in this record and music is not mentioned, so it stays on. After the ad the two
  // must differ: music playing, sound still muted. Code that simply unmuted both would fail here.
  Start(c.formats, R"({"tut":3,"currentLevel":1,"hightestLevel":1,"offsound":true})");
  if (c.interstitial)
    AdsController::ShowInter();
  else
    game().BtnHint();
  if (c.displays) {
    Seconds(1.5);
    // Music is the one to look at during the ad, as sound is muted by the setting anyway.
    EXPECT_TRUE(MusicMuted());
    ASSERT_TRUE(TapAdClose());
  }
  Seconds(0.3);
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_FALSE(MusicMuted());
  EXPECT_TRUE(SoundMuted());
}

// Each way of ending, closed or failed, is run for both formats. An empty object leaves the
// network on its default settings for that format.
INSTANTIATE_TEST_SUITE_P(
    Ends, AdEndTest,
    ::testing::Values(
        EndCase{"InterstitialClosed", {{"interstitial", nlohmann::json::object()}}, true, true},
        EndCase{"InterstitialFailed", {{"interstitial", {{"show_error", 3}}}}, true, false},
        EndCase{"VideoClosed", {{"rewarded", nlohmann::json::object()}}, false, true},
        EndCase{"VideoFailed", {{"rewarded", {{"show_error", 3}}}}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wrapple
