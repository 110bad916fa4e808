/*
 * Opens and closes popups in a launched game scene and checks how often they are created, where
 * they are placed, which one is on top and what they hold up. The fixture starts the scene from a
 * saved state and gives access to the game controller, the level and the save. A popup is created
 * at its first showing and switched on and off afterwards, so the tests compare pointers and the
 * active state.
 */
#include <gtest/gtest.h>

#include "engine/animation/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/game_fixture.h"
#include "ui/later_popups.h"
#include "ui/warning_internet_panel.h"

namespace wrapple {
namespace {

using testing::GameSceneTest;

TEST_F(GameSceneTest, APopupIsCreatedOncePerSceneVisit) {
  Launch(3, R"({"tut":3})");
  game().ShowSettingPanel();
  SettingPopUp* first = game().settingPanel;
  ASSERT_NE(first, nullptr);
  first->CloseMe();
  game().ShowSettingPanel();
  EXPECT_EQ(game().settingPanel, first);
  EXPECT_TRUE(first->gameObject().activeSelf());
  // Counting by name also finds a second copy that the controller's pointer wouldn't reveal.
  int copies = 0;
  for (auto& o : engine->objects()) copies += o->name == "SettingPopUp_0";
  EXPECT_EQ(copies, 1);
}

TEST_F(GameSceneTest, ALaidOutPopupCoversItsParentAtItsScale) {
  Launch(3, R"({"tut":3})");
  game().ShowSettingPanel();
  RectTransform& popup = RectTransform::Of(game().settingPanel->gameObject());
  UiRect parent = RectTransform::Of(*game().parentPopUp->gameObject().ref()).screenRect();
  UiRect own = popup.screenRect();
  EXPECT_NEAR(own.center().x, parent.center().x, 0.5f);
  EXPECT_NEAR(own.center().y, parent.center().y, 0.5f);
  // The popup keeps its parent's centre but is half a percent larger: a parent 1000 wide gives
  // 1005.
  EXPECT_NEAR(own.width, parent.width * 1.005f, 1.0f);
  EXPECT_NEAR(own.height, parent.height * 1.005f, 1.0f);
  EXPECT_FLOAT_EQ(popup.transform().localScale().z, 0);
}

TEST_F(GameSceneTest, TheWarningIsDrawnAboveAnOpenPopup) {
  Launch(3, R"({"tut":3})");
  game().ShowSettingPanel();
  game().ShowWarningInternetPanel();
  // Later siblings are drawn over earlier ones, so the topmost popup is the parent's last child.
  Transform& parent = *game().parentPopUp;
  EXPECT_EQ(parent.GetChild(parent.childCount() - 1), &game().warningInternetPanel->transform());
  game().ShowSettingPanel();  // reopening the other popup does not move it above
  EXPECT_EQ(parent.GetChild(parent.childCount() - 1), &game().warningInternetPanel->transform());
}

TEST_F(GameSceneTest, RunTimeWatchFollowsTheRemoteSwitch) {
  Launch(3, R"({"tut":3})");
  engine->application().SetOnline(false);
  Frames(3);
  EXPECT_EQ(game().warningInternetPanel, nullptr) << "switch off: losing the network opens nothing";
  // The network is already gone here, so the switch alone makes the warning appear in the next
  // frame.
  DataParam::warningInternetRunTime = true;
  Frames(1);
  ASSERT_NE(game().warningInternetPanel, nullptr);
  game().warningInternetPanel->CloseMe();
  Frames(1);
  EXPECT_TRUE(game().warningInternetPanel->gameObject().activeSelf()) << "offline: shown again";
  // The network comes back before the warning is closed; in the other order the watch would show
  // it again.
  engine->application().SetOnline(true);
  game().warningInternetPanel->CloseMe();
  Frames(3);
  EXPECT_FALSE(game().warningInternetPanel->gameObject().activeSelf());
}

TEST_F(GameSceneTest, OfflineHintPausesPendulumsUntilTheWarningCloses) {
  Launch(3, R"({"tut":3})");
  GameObject* holder = engine->CreateGameObject("pendulum");
  auto* tween = holder->AddComponent<Tween>();
  // Turns the fixture's obstacle into a pendulum with a running tween, the kind of motion the
  // warning has to hold.
  obstacle->typeObj = TypeObj::ConLac;
  obstacle->tween = tween;
  tween->Play();
  engine->application().SetOnline(false);
  game().BtnHint();
  EXPECT_TRUE(tween->paused());
  ASSERT_NE(game().warningInternetPanel, nullptr);
  EXPECT_TRUE(trace.HasLogContaining("show warning internet popup"));
  game().warningInternetPanel->CloseMe();
  EXPECT_FALSE(tween->paused());
}

TEST_F(GameSceneTest, HintAndSkipAreGrantedAtOnceInTestMode) {
  Launch(4, R"({"tut":3,"currentLevel":1,"hightestLevel":1})");
  // With this flag set, hint and skip take effect within the call, so the checks need no frames in
  // between.
  Datacontroller::instance->anAds = true;
  game().BtnHint();
  EXPECT_TRUE(level().hint->gameObject().activeSelf());
  EXPECT_FALSE(game().btnHint->interactable);
  EXPECT_EQ(DataParam::countHint, 1);
  game().BtnSkip("skip");
  // Both values start at 1 in the save, so the skip moves the current level on and unlocks it too.
  EXPECT_EQ(save().currentLevel, 2);
  EXPECT_EQ(save().hightestLevel, 2);
}

TEST_F(GameSceneTest, TheShopIsPreparedHiddenAtEveryVisit) {
  Launch(3, R"({"tut":3})");
  ASSERT_NE(game().shopPanel, nullptr);
  EXPECT_FALSE(game().shopPanel->gameObject().activeSelf());
  EXPECT_TRUE(game().btnShop->activeSelf());
}

}  // namespace
}  // namespace wrapple
