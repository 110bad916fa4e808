// The hand-skin shop and the remove-ads popup of the game scene, with rewarded videos from the
// simulated ad network.

#include <gtest/gtest.h>

#include "ads/ads_test_fixture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/scroll_rect.h"
#include "game/char_controller.h"
#include "hand/hand_control.h"
#include "ui/remove_ads_pop_up.h"
#include "ui/shop_panel.h"
#include "ui/warning_internet_panel.h"

namespace wrapple {
namespace {

// A cell as the player sees it: "unlock" (only the video button), "use" or "used".
std::string Look(const BouderShop& cell) {
  // A visible video button means the skin is still locked. Both buttons at once should not happen,
  // so that state gets a word no test expects and shows up in the failure text.
  if (cell.btnVideo->activeSelf())
    return cell.btnUse->gameObject().activeSelf() ? "both" : "unlock";
  // The localization term is compared, not the translated text, so the result does not depend on
  // the language in use.
  return cell.useText->localize->term;
}

class ShopTest : public testing::AdsTest {
 protected:
  // The game scene with rewarded videos (and `views`), its shop open.
  void Open(const std::string& savedata, nlohmann::json views = nlohmann::json::object()) {
    // A test may call this several times; without the clearing, the shop data of an earlier case
    // would still be in the list.
    moreStore.clear();
    if (!storeShop.empty()) moreStore.emplace_back("saveshop", storeShop);
    // These times set the length of Watch(): 0.2 s until the video arrives and 1 s of playing make
    // its default of 1.2 s.
    views["rewarded"] = {{"video_seconds", 1}, {"latency", 0.2}};
    shippedLevels = true;  // levels with a character and its hand
    Start(views, savedata);
    shop().OpenMe();
  }
  ShopPanel& shop() { return *game().shopPanel; }
  std::vector<std::string> Looks() {
    std::vector<std::string> out;
    for (BouderShop* cell : shop().bouderShops) out.push_back(Look(*cell));
    return out;
  }
  // Watches a whole video (or leaves it after `seconds`).
  void Watch(double seconds = 1.2) {
    // With 0.5 s the video is closed about 0.3 s into its single second, which counts as leaving
    // early.
    Seconds(seconds);
    ASSERT_TRUE(TapAdClose());
    // Time for the closing and any reward to reach the game before the caller checks the result.
    Seconds(0.4);
  }
  std::string HandSprite() { return level().charController->hand->spHand->sprite; }
  int Clicks() {
    int n = 0;
    for (auto& r : trace.OfType("sound")) n += r["clip"] == "click";
    return n;
  }

  std::string storeShop;
};

// Names no hand, video count or ad removal, so these start from their defaults.
constexpr const char* kPlaying = R"({"tut":3,"currentLevel":1,"hightestLevel":1})";

TEST_F(ShopTest, AFreshInstallWearsTheFirstSkinAndOffersTheRestForAVideo) {
  Open(kPlaying);
  ASSERT_EQ(shop().bouderShops.size(), 6u);
  EXPECT_EQ(Looks(),
            (std::vector<std::string>{"used", "unlock", "unlock", "unlock", "unlock", "unlock"}));
  // Picture 0 of the button is for the skin being worn and picture 1 for one that can be chosen.
  EXPECT_EQ(shop().bouderShops[0]->btnUse->sprite, shop().spBtnUse[0]);
  EXPECT_EQ(shop().bouderShops[2]->icon->sprite, "art/hands/hand2.svg");
  EXPECT_EQ(shop().sc->verticalNormalizedPosition(), 1) << "the list opens at the top";
  EXPECT_TRUE(shop().btnRemoveAds->activeSelf());
}

TEST_F(ShopTest, AVideoUnlocksItsOwnSkinWhichIsWornOnlyOnceChosen) {
  Open(kPlaying);
  std::string before = HandSprite();
  // Asks for the video and returns; the unlock comes after it has been watched to the end, and for
  // the cell that asked.
  shop().bouderShops[3]->BtnUnlock();
  EXPECT_EQ(CallsOf("AF_VIDEO_AD_ELIGIBLE").size(), 1u);
  EXPECT_EQ(LastAd("show_video")["placement"], "video_unlock_hand_shop");
  Watch();
  EXPECT_EQ(Looks(),
            (std::vector<std::string>{"used", "unlock", "unlock", "use", "unlock", "unlock"}));
  EXPECT_EQ(HandSprite(), before) << "unlocked, not yet in use";
  EXPECT_EQ(shop().bouderShops[3]->btnUse->sprite, shop().spBtnUse[1]);

  shop().bouderShops[3]->BtnUse();
  EXPECT_EQ(save().currentHand, 3);
  EXPECT_EQ(HandSprite(), "art/hands/hand3.svg") << "the running level's hand at once";
  EXPECT_EQ(Looks(),
            (std::vector<std::string>{"use", "unlock", "unlock", "used", "unlock", "unlock"}));

  // The next level, and the next run, wear it too.
  game().BtnNext();
  Frames(2);
  EXPECT_EQ(HandSprite(), "art/hands/hand3.svg");
  // Losing focus makes the game save, so the unlocked skins are in the store when it is read next.
  engine->SetFocus(false);
  std::string saved = engine->store().GetString("saveshop");
  EXPECT_NE(saved.find("true"), std::string::npos);
}

TEST_F(ShopTest, AVideoLeftEarlyUnlocksNothing) {
  Open(kPlaying);
  shop().bouderShops[2]->BtnUnlock();
  Watch(0.5);
  EXPECT_EQ(Looks()[2], "unlock");
  // The saved data is checked as well as the look, so an unlock that the cell has not drawn yet
  // would also be caught.
  EXPECT_FALSE(Datacontroller::instance->saveShop[2].unlock);
}

TEST_F(ShopTest, UsingTheSkinInUseDoesNothingAtAll) {
  Open(kPlaying);
  trace.records.clear();
  // Skin 0 is already worn, so the call ends before the click sound and before anything is
  // changed.
  shop().bouderShops[0]->BtnUse();
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(save().currentHand, 0);
}

TEST_F(ShopTest, TheFirstSkinIsUsableWhateverWasStored) {
  struct Case {
    const char* savedata;
    std::vector<std::string> looks;
    // Where the list opens, with 1 at the top: one sixth lower for each skin before the one worn.
    // Skin 2 gives 1 - 2/6, about 0.667, and skin 5 gives 1 - 5/6, about 0.167.
    float scroll;
  };
  const Case cases[] = {
      {R"({"tut":3,"currentLevel":1,"hightestLevel":1,"currentHand":2})",
       {"use", "unlock", "used", "unlock", "unlock", "use"},
       1 - 2.0f / 6},
      {R"({"tut":3,"currentLevel":1,"hightestLevel":1,"currentHand":5})",
       {"use", "unlock", "use", "unlock", "unlock", "used"},
       1.0f / 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.savedata);
    // Skin 0 is stored as locked here, yet both cases expect it to read "use"; skins 2 and 5 are
    // the ones stored as unlocked.
    storeShop = R"([{"unlock":false},{"unlock":false},{"unlock":true},{"unlock":false},)"
                R"({"unlock":false},{"unlock":true}])";
    Open(c.savedata);
    EXPECT_EQ(Looks(), c.looks);
    EXPECT_NEAR(shop().sc->verticalNormalizedPosition(), c.scroll, 1e-4);
  }
}

TEST_F(ShopTest, WithAdsRemovedTheShopOffersNoRemoveAdsButton) {
  Open(R"({"tut":3,"currentLevel":1,"hightestLevel":1,"removeAds":true})");
  EXPECT_FALSE(shop().btnRemoveAds->activeSelf());
  shop().CloseMe();
  shop().OpenMe();
  EXPECT_FALSE(shop().btnRemoveAds->activeSelf()) << "on every opening";
}

TEST_F(ShopTest, RemovingAdsFromTheShopCountsThirtyVideos) {
  // Has to be set before Open(), which starts the game with it. Both ad views are switched on so
  // that their absence later is a result of removing ads.
  dataParam = {{"onBanner", true}, {"onMrect", true}};
  Open(R"({"tut":3,"currentLevel":1,"hightestLevel":1,"countVideoForRemoveAds":28})",
       {{"banner", nlohmann::json::object()}, {"mrec", nlohmann::json::object()}});
  shop().BtnRemoveAds();
  RemoveAdsPopUp* popup = game().removeAdsPopup;
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->countNumberRemoveAdsText->text, "28/30");
  // The bar shows the same fraction as the text: 28 of 30 is about 0.933.
  EXPECT_NEAR(popup->processImg->fillAmount(), 28.0f / 30, 1e-6);
  EXPECT_TRUE(OnScreen("AdMRec")) << "at the bottom while the popup is open";
  EXPECT_FALSE(OnScreen("AdBanner"));

  popup->BtnRemoveAds();
  EXPECT_EQ(LastAd("show_video")["placement"], "video_show_removeads");
  Watch(0.5);
  EXPECT_EQ(popup->countNumberRemoveAdsText->text, "28/30") << "left early: nothing";
  Seconds(0.3);
  popup->BtnRemoveAds();
  // Watched to the end, so this one counts: 28 becomes 29, still one short, and the popup stays
  // open. The next full video makes 30.
  Watch();
  EXPECT_EQ(popup->countNumberRemoveAdsText->text, "29/30");
  EXPECT_TRUE(popup->gameObject().activeSelf());
  popup->BtnRemoveAds();
  Watch();
  EXPECT_TRUE(save().removeAds);
  EXPECT_FALSE(popup->gameObject().activeSelf()) << "closed at thirty";
  EXPECT_EQ(CallsOf("REMOVE_ADS_FUNTION").size(), 1u);
  // The shop under the popup is updated straight away, without being reopened.
  EXPECT_FALSE(shop().btnRemoveAds->activeSelf());
  EXPECT_FALSE(OnScreen("AdMRec"));
  EXPECT_FALSE(OnScreen("AdBanner"));

  // Rewarded videos still play for the skins.
  shop().bouderShops[1]->BtnUnlock();
  Watch();
  EXPECT_EQ(Looks()[1], "use");
  EXPECT_FALSE(OnScreen("AdMRec"));
  EXPECT_FALSE(OnScreen("AdBanner"));
}

// A stored count at the largest whole number (a hostile or damaged store) stays there.
TEST_F(ShopTest, ACountAtItsLargestDoesNotWrap) {
  Open(R"({"tut":3,"currentLevel":1,"hightestLevel":1,"countVideoForRemoveAds":2147483647})");
  shop().BtnRemoveAds();
  RemoveAdsPopUp* popup = game().removeAdsPopup;
  ASSERT_NE(popup, nullptr);
  popup->BtnRemoveAds();
  Watch();
  // 2147483647 is the largest 32-bit signed value, so one more would overflow. The count is held
  // there, and being past thirty it still removes the ads once the video has been watched.
  EXPECT_EQ(save().countVideoForRemoveAds, 2147483647);
  EXPECT_TRUE(save().removeAds);
}

TEST_F(ShopTest, WatchingOfflineWarnsInFrontOfThePopup) {
  Open(kPlaying);
  shop().BtnRemoveAds();
  RemoveAdsPopUp* popup = game().removeAdsPopup;
  ASSERT_NE(popup, nullptr);
  engine->application().SetOnline(false);
  // Drops the click and ad calls made by opening the popup, so the last checks see just the press
  // on the watch button.
  trace.records.clear();
  popup->BtnRemoveAds();
  ASSERT_NE(game().warningInternetPanel, nullptr);
  Transform& warning = game().warningInternetPanel->transform();
  EXPECT_TRUE(warning.gameObject().activeSelf());
  // Among siblings a higher index is drawn later, so the warning appears in front of the popup.
  EXPECT_GT(warning.GetSiblingIndex(), popup->transform().GetSiblingIndex());
  EXPECT_TRUE(LastAd("show_video").is_null()) << "no video asked for";
  EXPECT_EQ(Clicks(), 0) << "the watch button plays no click";
}

}  // namespace
}  // namespace wrapple
