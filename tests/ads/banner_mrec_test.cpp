// The banner and the medium rectangle: the remote switches, removed ads, and what is on screen.

#include <gtest/gtest.h>

#include "ads_test_fixture.h"
#include "engine/ui/rect_transform.h"

namespace wrapple {
namespace {

using testing::AdsTest;

// Empty settings leave both views on the network's defaults.
const nlohmann::json kViews = {{"banner", nlohmann::json::object()},
                               {"mrec", nlohmann::json::object()}};

TEST_F(AdsTest, TheSwitchesAndRemovedAdsDecideWhatShows) {
  struct Case {
    bool onBanner;
    bool onMrect;
    bool removeAds;
  };
  // All four combinations of the switches with ads still on, then both switches on with ads
  // removed. That last row must show nothing, so removed ads override the switches.
  const Case cases[] = {{false, false, false},
                        {true, false, false},
                        {false, true, false},
                        {true, true, false},
                        {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "onBanner " << c.onBanner << ", onMrect " << c.onMrect
                                      << ", removeAds " << c.removeAds);
    dataParam = {{"onBanner", c.onBanner}, {"onMrect", c.onMrect}};
    // The closing brace comes with the appended value, so the string is valid JSON only once both
    // pieces are joined.
    Start(kViews, std::string(R"({"tut":3,"currentLevel":1,"hightestLevel":1,"removeAds":)") +
                      (c.removeAds ? "true}" : "false}"));
    // The level showed its banner as it started; from nothing on screen:
    AdsController::HideBanner();
    // Cleared after the hide, so that the records and the revenue counts below come from the two
    // show calls alone.
    trace.records.clear();
    AdsController::ShowBanner();
    AdsController::ShowNativeAdsCenterd();
    Frames(1);
    bool banner = c.onBanner && !c.removeAds;
    bool mrec = c.onMrect && !c.removeAds;
    // A refused request is recorded as well, with shown false, so there is a last record to read
    // in every row.
    EXPECT_EQ(LastAd("show_banner")["shown"], banner);
    EXPECT_EQ(LastAd("show_mrec")["shown"], mrec);
    EXPECT_EQ(OnScreen("AdBanner"), banner);
    EXPECT_EQ(OnScreen("AdMRec"), mrec);
    EXPECT_EQ(NetworkCount("revenue:banner"), banner ? 1 : 0) << "one impression";
    EXPECT_EQ(NetworkCount("revenue:mrec"), mrec ? 1 : 0);
    AdsController::HideBanner();
    AdsController::HideNativeAds();
    EXPECT_FALSE(OnScreen("AdBanner"));
    EXPECT_FALSE(OnScreen("AdMRec"));
  }
}

TEST_F(AdsTest, TheMediumRectangleMovesBetweenTheCentreAndTheBottom) {
  dataParam = {{"onMrect", true}};
  Start(kViews);
  // Looks the object up and measures it again at each call, so it reads the place the latest show
  // call gave it. The view must exist by then, since the pointer is used unchecked.
  auto centreY = [this] {
    GameObject* mrec = engine->Find("AdMRec");
    return RectTransform::Of(*mrec).screenRect().center().y;
  };
  AdsController::ShowNativeAdsCenterd();
  EXPECT_NEAR(centreY(), engine->application().screenHeight / 2.0f, 1);
  AdsController::ShowNativeAdsBottom();
  // The layout is 1080 units wide and the rectangle's centre sits 125 units above the bottom edge.
  // On a screen 540 pixels wide the scale is 0.5 and the centre is expected at 62.5 pixels.
  float scale = engine->application().screenWidth / 1080.0f;
  EXPECT_NEAR(centreY(), 125 * scale, 1) << "its lower edge on the screen's";
}

TEST_F(AdsTest, RemovingAdsTakesTheMediumRectangleAwayForGood) {
  dataParam = {{"onBanner", true}, {"onMrect", true}};
  Start(kViews);
  // The remove-ads popup shows the rectangle at the bottom while it is open.
  AdsController::ShowNativeAdsBottom();
  AdsController::HideBanner();
  ASSERT_TRUE(OnScreen("AdMRec"));
  // The call takes a visible rectangle down by itself; the test makes no hide call for it.
  Datacontroller::instance->RemoveAdsFunc();
  EXPECT_FALSE(OnScreen("AdMRec"));
  // Closing the popup asks for both again.
  AdsController::ShowNativeAdsCenterd();
  AdsController::ShowBanner();
  EXPECT_FALSE(OnScreen("AdMRec"));
  EXPECT_FALSE(OnScreen("AdBanner"));
  EXPECT_EQ(LastAd("show_mrec")["shown"], false);
  EXPECT_EQ(LastAd("show_banner")["shown"], false);
  // The one show is the call made before the removal. The later request was refused in the game
  // and did not reach the network.
  EXPECT_EQ(NetworkCount("show:mrec"), 1);
}

TEST_F(AdsTest, HidingAMediumRectangleThatIsNotShownDoesNothing) {
  Start(kViews);
  AdsController::HideNativeAds();
  // The game's request is recorded even though there is nothing to hide, while the network is not
  // called at all.
  EXPECT_EQ(trace.AdOps(), std::vector<std::string>{"hide_mrec"});
  EXPECT_TRUE(trace.NetworkOps().empty());
}

TEST_F(AdsTest, ViewsAreSetUpOnceTheServiceHasStarted) {
  dataParam = {{"onBanner", true}};
  ads = kViews;
  // Launch is used here in place of Start so that the test can look at the state before the views
  // have loaded.
  Launch(4, R"({"tut":3,"currentLevel":1,"hightestLevel":1})");
  // The scene showed its banner in its first frame: asked for, loading.
  EXPECT_EQ(LastAd("show_banner")["shown"], true);
  EXPECT_FALSE(OnScreen("AdBanner"));
  Seconds(1);
  EXPECT_TRUE(OnScreen("AdBanner")) << "on screen once it has loaded";
  auto ops = trace.NetworkOps();
  // Guards the range below, which would run past the end if fewer operations had been recorded.
  ASSERT_GE(ops.size(), 4u);
  // The order is part of the check: the full-screen formats are requested before the two views.
  // Whatever follows the fourth operation is left open.
  EXPECT_EQ(
      std::vector<std::string>(ops.begin(), ops.begin() + 4),
      (std::vector<std::string>{"load:interstitial", "load:rewarded", "load:banner", "load:mrec"}));
}

}  // namespace
}  // namespace wrapple
