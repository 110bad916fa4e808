// Rewarded videos from the player's side, through wrapple-sim and the simulated ad network.

#include <gtest/gtest.h>

#include <fstream>

#include "support/sim_run.h"

namespace wrapple {
namespace {

// Reads a flow from the test data folder afresh on each call, so a test may alter its copy. A file
// that can't be opened makes the parse throw, which fails the test.
nlohmann::json Flow(const std::string& name) {
  std::ifstream in(std::string(WRAPPLE_TEST_DATA) + "/scenarios/flows/" + name);
  return nlohmann::json::parse(in);
}

// "op" for the ad controller's calls, "op:format" for the network's records.
std::vector<std::string> AdSteps(const testing::SimResult& run, double from, double to) {
  std::vector<std::string> out;
  for (auto& r : run.OfType("ad")) {
    double t = r["t"].get<double>();
    // Both bounds are inclusive. The windows used below, 0.9 to 4.99 and 4.99 to 8.4, therefore
    // share only a record stamped exactly 4.99.
    if (t < from || t > to) continue;
    std::string op = r["op"].get<std::string>();
    if (r.contains("format")) op += ":" + r["format"].get<std::string>();
    // A record with a placement but no format comes out as "show_video(hint)", one with only a
    // format as "show:rewarded".
    if (r.contains("placement")) op += "(" + r["placement"].get<std::string>() + ")";
    out.push_back(op);
  }
  return out;
}

TEST(AdsFlowTest, AStuckPlayerTakesAHintThenASkipAndLandsOnTheNextLevel) {
  testing::TempDir dir;
  auto run = testing::RunSim(dir, Flow("hint_then_skip.json"));
  ASSERT_EQ(run.exitCode, 0) << run.traceText;

  // The network's part after the show, the same for both videos: the reward comes before the ad is
  // hidden, and the next video is requested only once this one is gone.
  const std::vector<std::string> oneVideo = {"displayed:rewarded", "revenue:rewarded",
                                             "reward:rewarded", "hidden:rewarded", "load:rewarded"};
  std::vector<std::string> hint = {"show_video(hint)", "show:rewarded"};
  hint.insert(hint.end(), oneVideo.begin(), oneVideo.end());
  hint.push_back("loaded:rewarded");
  EXPECT_EQ(AdSteps(run, 0.9, 4.99), hint);
  std::vector<std::string> skip = {"show_video(skip)", "show:rewarded"};
  skip.insert(skip.end(), oneVideo.begin(), oneVideo.end());
  auto afterSkip = AdSteps(run, 4.99, 8.4);
  // Only the start of this window is compared, because the new level may add ad records of its
  // own. The size check must be fatal, or the iterator range below could run past the end.
  ASSERT_GE(afterSkip.size(), skip.size());
  EXPECT_EQ(std::vector<std::string>(afterSkip.begin(), afterSkip.begin() + skip.size()), skip);

  auto states = run.OfType("state");
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0]["timeScale"], 0) << "the level stands still under the video";
  EXPECT_EQ(states[0]["level"]["hint"], false) << "not before the video has played";
  EXPECT_EQ(states[1]["timeScale"], 1);
  EXPECT_EQ(states[1]["level"]["hint"], true);
  EXPECT_EQ(states[1]["dataParam"]["countHint"], 1);
  // Stays at 6 through the skip as well, while countShowVideo goes on from 1 to 2.
  EXPECT_EQ(states[1]["dataParam"]["levelHintOrSkip"], 6);
  EXPECT_EQ(states[1]["dataParam"]["countShowVideo"], 1);
  EXPECT_EQ(states[2]["save"]["currentLevel"], 6);
  EXPECT_EQ(states[2]["save"]["hightestLevel"], 6);
  EXPECT_EQ(states[2]["dataParam"]["levelHintOrSkip"], 6);
  EXPECT_EQ(states[2]["dataParam"]["countShowVideo"], 2);
  EXPECT_EQ(states[2]["level"]["hint"], false) << "a new level, without its hint";
  EXPECT_EQ(run.OfType("scene").size(), 2u);

  // The music goes quiet under each video and comes back after it.
  std::vector<bool> muted;
  for (auto& r : run.OfType("music")) muted.push_back(r["muted"].get<bool>());
  // The two true entries are the two videos, each followed by the false that brings the sound
  // back. The last false is one more music record with nothing muted before it.
  EXPECT_EQ(muted, (std::vector<bool>{false, true, false, true, false, false}));
}

TEST(AdsFlowTest, TheCloseButtonIsThereOnlyWhileACardIsOpen) {
  testing::TempDir dir;
  nlohmann::json scenario = Flow("hint_then_skip.json");
  // Replaces all the steps of the flow, so no video has been asked for when the tap comes. The
  // failed tap is still recorded, and the run ends with 3, not with the 2 of a refused scenario.
  scenario["steps"] = {{{"at", 0.5}, {"tap", "AdClose"}}};
  auto run = testing::RunSim(dir, scenario);
  EXPECT_EQ(run.exitCode, 3);
  ASSERT_EQ(run.OfType("tap").size(), 1u);
  EXPECT_EQ(run.OfType("tap")[0]["found"], false);
}

TEST(AdsFlowTest, AScenarioWithAnUnknownAdMemberIsRefused) {
  // In turn: an ad format that doesn't exist, a bare value where a format's settings object
  // belongs, an unknown dataParam member, and a number in place of the dataParam object.
  const nlohmann::json bad[] = {{{"ads", {{"popup", nlohmann::json::object()}}}},
                                {{"ads", {{"rewarded", true}}}},
                                {{"dataParam", {{"timeDelay", 30}}}},
                                {{"dataParam", 30}}};
  for (const auto& scenario : bad) {
    SCOPED_TRACE(scenario.dump());
    testing::TempDir dir;
    EXPECT_EQ(testing::RunSim(dir, scenario).exitCode, 2);
  }
}

TEST(AdsFlowTest, TheThirtiethVideoRemovesAdsButVideosStillPlay) {
  testing::TempDir dir;
  auto run = testing::RunSim(dir, Flow("thirtieth_video.json"));
  ASSERT_EQ(run.exitCode, 0) << run.traceText;
  auto states = run.OfType("state");
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0]["popups"], nlohmann::json::array({"RemoveAdsPopUp_0"}));
  EXPECT_EQ(states[1]["save"]["countVideoForRemoveAds"], 30);
  EXPECT_EQ(states[1]["save"]["removeAds"], true);
  EXPECT_EQ(states[1]["popups"], nlohmann::json::array()) << "closed at thirty";
  EXPECT_EQ(states[2]["level"]["hint"], true) << "the hint video still pays";

  // From the removal on, nothing brings a banner or a medium rectangle back.
  bool removed = false;
  for (auto& r : run.OfType("ad")) {
    // Latches at the first ad hidden after 6 s and stays set, so every later record is checked.
    // The controller may still ask for a banner or rectangle, but the answer must be shown =
    // false.
    removed |= r["op"] == "hidden" && r["t"].get<double>() > 6;
    if (!removed) continue;
    if (r["op"] == "show_banner" || r["op"] == "show_mrec") {
      EXPECT_EQ(r["shown"], false) << r;
    }
    if (r["op"] == "show") {
      EXPECT_EQ(r["format"], "rewarded") << r;
    }
  }
  // Without a removal the loop would have checked nothing and passed.
  EXPECT_TRUE(removed);
}

}  // namespace
}  // namespace wrapple
