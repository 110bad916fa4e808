/*
 * Opens the rating popup in a running game scene and checks its stars, what confirming does and
 * which ad calls go with opening and closing. Choosing stars and confirming are separate steps:
 * BtnSlectStar sets the count, and BtnConfirmRate then opens the store page for five or shows the
 * thank-you text for fewer. The popup object is reused through ShowRatePanel, so chosen stars
 * carry over from one opening to the next within a scene.
 */
#include "ui/rating_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_fixture.h"

namespace wrapple {
namespace {

// The game scene at the sixth level, where the rating popup is offered once.
class RatingManagerTest : public testing::GameSceneTest {
 protected:
  void SetUp() override {
    // The saved level counts from zero, so a currentLevel of 5 is the sixth level.
    Launch(6, R"({"tut":3,"currentLevel":5,"hightestLevel":5})");
    // rating() dereferences this pointer. A fatal failure in SetUp makes the test framework skip
    // the test body, so no test runs on a null panel.
    ASSERT_NE(game().ratePanel, nullptr);
    thanks = engine->CreateGameObject("levelThanksText");
    // Starts hidden so that a test can tell that confirming switched it on.
    thanks->SetActive(false);
    game().levelThanksText = thanks;
  }
  RatingManager& rating() { return *game().ratePanel; }
  int LitStars() {
    int lit = 0;
    for (GameObject* star : rating().lstStar) lit += star->activeSelf();
    return lit;
  }

  GameObject* thanks = nullptr;
};

TEST_F(RatingManagerTest, OfferedAtTheSixthLevelWithNoStarLitAndTheBannerHidden) {
  EXPECT_TRUE(rating().gameObject().activeSelf());
  EXPECT_TRUE(save().rated);
  ASSERT_EQ(rating().lstStar.size(), 5u);
  EXPECT_EQ(LitStars(), 0);
  std::vector<std::string> ops = trace.AdOps();
  auto bottom = std::find(ops.begin(), ops.end(), "show_mrec:bottom");
  ASSERT_NE(bottom, ops.end());
  // The element after the match is read next, so the match must not be the last call.
  ASSERT_NE(bottom + 1, ops.end());
  EXPECT_EQ(*(bottom + 1), "hide_banner");
  // The search starts at the popup's own call, so a banner shown earlier, while the scene was
  // starting, does not count.
  EXPECT_EQ(std::find(bottom, ops.end(), "show_banner"), ops.end()) << "hidden while open";
}

TEST_F(RatingManagerTest, StarsLightTheFirstN) {
  // The order goes down as well as up: from 5 to 1, four stars lit by the earlier choice have to
  // go out.
  for (int n : {3, 5, 1, 0, 4}) {
    rating().BtnSlectStar(n);
    EXPECT_EQ(rating().SelectedStars(), n);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rating().lstStar[i]->activeSelf(), i < n) << n << i;
  }
}

struct RatingConfirmCase {
  int stars;
  bool opensStore;
};

TEST_F(RatingManagerTest, FiveStarsOpenTheStorePageFewerShowTheThanks) {
  const RatingConfirmCase cases[] = {{5, true}, {4, false}, {1, false}, {0, false}};
  const std::string storePage = rating().linkStore + rating().appId;
  EXPECT_EQ(storePage.rfind("https://", 0), 0u);
  EXPECT_NE(rating().appId, "");
  for (const RatingConfirmCase& c : cases) {
    SCOPED_TRACE(c.stars);
    // Confirming closes the popup, so each case opens it again.
    game().ShowRatePanel();
    thanks->SetActive(false);
    rating().BtnSlectStar(c.stars);
    // Drops the calls made by opening, leaving what confirming alone does.
    trace.records.clear();
    rating().BtnConfirmRate();
    auto opened = trace.OfType("open_url");
    ASSERT_EQ(opened.size(), c.opensStore ? 1u : 0u);
    if (c.opensStore) {
      EXPECT_EQ(opened[0]["url"], storePage);
    }
    EXPECT_EQ(thanks->activeSelf(), !c.opensStore);
    EXPECT_FALSE(rating().gameObject().activeSelf()) << "closes either way";
    EXPECT_EQ(trace.AdOps(), (std::vector<std::string>{"hide_mrec", "show_banner"}));
    EXPECT_TRUE(trace.OfType("sound").empty()) << "confirming switches off without a click";
  }
}

TEST_F(RatingManagerTest, ReopeningKeepsTheChosenStarsAndHidesTheBannerAgain) {
  rating().BtnSlectStar(3);
  rating().BtnConfirmRate();
  trace.records.clear();
  game().ShowRatePanel();
  EXPECT_EQ(LitStars(), 3) << "the popup keeps its state for the scene visit";
  EXPECT_EQ(trace.AdOps(), (std::vector<std::string>{"show_mrec:bottom", "hide_banner"}));
}

TEST_F(RatingManagerTest, WithoutAThankYouMessageItStillCloses) {
  game().levelThanksText = nullptr;
  // No star is chosen here, and zero takes the thank-you branch, which then meets the null text.
  rating().BtnConfirmRate();
  EXPECT_FALSE(rating().gameObject().activeSelf());
  EXPECT_TRUE(trace.HasLogContaining("no thank-you message"));
}

}  // namespace
}  // namespace wrapple
