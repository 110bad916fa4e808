/*
 * Plays the game scene end to end: a saved game is stored, the scene is launched, buttons or level
 * events are triggered, and the save data, panels, camera, sound and trace are checked. Launch
 * replaces the engine and runs one frame, so start-up effects are visible as soon as it returns.
 * The game(), level() and save() accessors look up the current instance at each call and so stay
 * usable after a scene switch, whereas a stored reference does not. Saved level indices count from
 * 0, and Frames advances 1/60 s per step.
 */
#include <gtest/gtest.h>

#include "engine/localization/localization_manager.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/game_fixture.h"
#include "game/result_panel.h"
#include "ui/later_popups.h"
#include "ui/music_controller.h"
#include "ui/small_components.h"

namespace wrapple {
namespace {

using testing::GameSceneTest;

TEST(ScreenClassTest, AspectClassesAndCameraSizes) {
  struct Case {
    int w, h, cls;
  };
  // Height over width decides: about 2.17 and 2.22 give -1, exactly 2 gives 0, about 1.78 gives 1
  // and about 1.33 gives 2. 720x1280 and 1080x1920 share a class because only the ratio matters.
  const Case cases[] = {{1080, 2340, -1}, {1080, 1920, 1}, {1080, 2160, 0},
                        {1536, 2048, 2},  {720, 1280, 1},  {1080, 2400, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(GameController::ScreenClass(c.w, c.h), c.cls) << c.w << "x" << c.h;
}

// The function returns just the padding, "00", "0" or nothing, and the caller appends the number.
TEST(ZeroPrefixTest, PadsShownNumbersToThreeDigits) {
  EXPECT_EQ(GameController::ZeroPrefix(1) + "1", "001");
  EXPECT_EQ(GameController::ZeroPrefix(10) + "10", "010");
  EXPECT_EQ(GameController::ZeroPrefix(100) + "100", "100");
}

TEST_F(GameSceneTest, CameraSizeFollowsTheAspectClass) {
  struct Case {
    int w, h;
    float size;
  };
  // Classes -1 and 0 share the size 7.7, while 1 and 2 share 6.4.
  for (const Case& c : {Case{1080, 2340, 7.7f}, Case{1080, 1920, 6.4f}, Case{1080, 2160, 7.7f},
                        Case{1536, 2048, 6.4f}}) {
    Launch(3, R"({"tut":3})", {}, c.w, c.h);
    EXPECT_FLOAT_EQ(Camera::Main(*engine)->orthographicSize, c.size) << c.w << "x" << c.h;
    EXPECT_EQ(DataParam::typeScreen, GameController::ScreenClass(c.w, c.h));
  }
}

TEST_F(GameSceneTest, TutorialLevelsHideHintAndDisableSkip) {
  Launch(5, R"({"tut":0,"currentLevel":2,"hightestLevel":2})");
  EXPECT_FALSE(game().btnHint->gameObject().activeSelf());
  EXPECT_FALSE(game().btnSkip->interactable);
  EXPECT_TRUE(level().hint->gameObject().activeSelf());
  // With tut at 3 even the first level gets the normal buttons, so the saved progress decides here
  // and not the level index alone.
  Launch(5, R"({"tut":3,"currentLevel":0})");
  EXPECT_TRUE(game().btnHint->gameObject().activeSelf());
  EXPECT_TRUE(game().btnSkip->interactable);
  EXPECT_FALSE(level().hint->gameObject().activeSelf());
}

TEST_F(GameSceneTest, IntroOnLevelFourOnceThenNormalMusic) {
  Launch(8, R"({"tut":3,"currentLevel":3,"hightestLevel":3})");
  ASSERT_NE(game().introPanel, nullptr);
  EXPECT_TRUE(game().introPanel->gameObject().activeSelf());
  // The flag is saved as soon as the panel appears, which is why the replay below finds no intro.
  EXPECT_TRUE(save().showIntro);
  MusicController& music = *MusicController::instance;
  EXPECT_EQ(music.music->clip->name(), "music_menu");
  EXPECT_FLOAT_EQ(music.music->volume, 0.5f);
  game().BtnReplay();
  Frames(2);  // the scene switches at the end of one frame and starts in the next
  EXPECT_EQ(game().introPanel, nullptr);
  EXPECT_EQ(MusicController::instance->music->clip->name(), "music_play");
  EXPECT_FLOAT_EQ(MusicController::instance->music->volume, 1.0f);
}

TEST_F(GameSceneTest, LanguageChangeKeepsTheLevelNumberInTheLabel) {
  Launch(3, R"({"tut":3,"currentLevel":1,"hightestLevel":1})");
  auto& languages = engine->GetSystem<LocalizationManager>();
  // The controller is looked up on each call because BtnNext loads the scene again and replaces
  // it.
  auto label = [] { return GameController::instance->txtCrrLevel->text->text; };
  EXPECT_EQ(label(), "Level 2");
  ASSERT_TRUE(languages.SetLanguage("Spanish"));
  EXPECT_EQ(label(), "Nivel 2");
  // The next load of the scene listens on its own; the gone controller is not called.
  game().BtnNext();
  // 90 frames give the move to the next level 1.5 s to finish; the assertion after it stops the
  // test if the level did not change.
  Frames(90);
  ASSERT_EQ(save().currentLevel, 2);
  EXPECT_EQ(label(), "Nivel 3");
  ASSERT_TRUE(languages.SetLanguage("Vietnamese"));
  EXPECT_EQ(label(), "Màn 3");
}

TEST_F(GameSceneTest, RatingOnLevelSixOnlyOnce) {
  Launch(8, R"({"tut":3,"currentLevel":5,"hightestLevel":5})");
  ASSERT_NE(game().ratePanel, nullptr);
  EXPECT_TRUE(game().ratePanel->gameObject().activeSelf());
  // Showing the panel is enough to mark the game as rated; no star has been chosen yet.
  EXPECT_TRUE(save().rated);
  game().BtnReplay();
  Frames(2);
  EXPECT_EQ(game().ratePanel, nullptr);
  EXPECT_TRUE(save().rated);
}

TEST_F(GameSceneTest, FewerThanFiveStarsShowTheThanksForAWhile) {
  Launch(8, R"({"tut":3,"currentLevel":5,"hightestLevel":5})");
  ASSERT_NE(game().ratePanel, nullptr);
  game().ratePanel->BtnSlectStar(4);
  game().ratePanel->BtnConfirmRate();
  ASSERT_NE(game().levelThanksText, nullptr);
  // This also needs the text's ancestors to be active, so the text cannot sit under the rating
  // panel, which is hidden by now.
  EXPECT_TRUE(game().levelThanksText->activeInHierarchy());
  EXPECT_FALSE(game().ratePanel->gameObject().activeSelf());
  Frames(60 * 3);
  EXPECT_FALSE(game().levelThanksText->activeSelf());
}

TEST_F(GameSceneTest, RemovingAdsInALevelHidesTheBannerAndTheShopButton) {
  Launch(8, R"({"tut":3,"currentLevel":2,"hightestLevel":2})");
  ASSERT_NE(game().shopPanel, nullptr);
  GameObject* button = engine->CreateGameObject("BtnRemoveAds");
  game().shopPanel->btnRemoveAds = button;
  // Ad operations from the launch are dropped, so the list below holds just what removing ads
  // caused.
  trace.records.clear();
  Datacontroller::instance->RemoveAdsFunc();
  EXPECT_TRUE(save().removeAds);
  EXPECT_FALSE(button->activeSelf());
  // The medium rectangle goes too: the popup that removed ads may have shown one.
  EXPECT_EQ(trace.AdOps(), (std::vector<std::string>{"hide_mrec", "hide_banner"}));
}

TEST_F(GameSceneTest, WinningUnlocksOnceHoweverOftenItIsAsked) {
  Launch(5, R"({"tut":2,"currentLevel":4,"hightestLevel":4})");
  // The win is reported in 90 successive frames, yet the highest level may rise only from 4 to 5
  // and tut only from 2 to 3.
  for (int i = 0; i < 90; ++i) {
    level().CheckState(2);
    Frames(1);
  }
  EXPECT_EQ(level()._stateLevel, Statelevel::win);
  EXPECT_EQ(save().hightestLevel, 5) << "the last level done: highest equals the length";
  EXPECT_EQ(save().tut, 3);
  game().BtnNext();
  game().BtnNext();  // a second press counts for nothing
  // From index 4 of five levels the next one is 0. Had the second press counted, the index would
  // be 1.
  EXPECT_EQ(save().currentLevel, 0) << "next after the last level wraps";
  Frames(1);
  EXPECT_EQ(save().currentLevel, 0);
  EXPECT_EQ(engine->activeSceneName(), kGameScene);
}

TEST_F(GameSceneTest, WinBelowTheHighestChangesNothing) {
  Launch(9, R"({"tut":3,"currentLevel":2,"hightestLevel":7})");
  // Winning index 2 again must not pull the highest level down from 7 or push it up.
  level().CheckState(2);
  EXPECT_EQ(save().hightestLevel, 7);
}

TEST_F(GameSceneTest, SkipTestsTheHighestBeforeMovingOn) {
  Launch(5, R"({"tut":1,"currentLevel":4,"hightestLevel":4})");
  game().EventSkipLevel();
  // The order matters: index 4 equals the highest, so that rises to 5 before the current level
  // wraps to 0. Comparing after the wrap would set 0 against 4 and unlock nothing.
  EXPECT_EQ(save().hightestLevel, 5);
  EXPECT_EQ(save().currentLevel, 0);
  EXPECT_EQ(save().tut, 2);
  EXPECT_EQ(DataParam::levelHintOrSkip, 5);
}

TEST_F(GameSceneTest, MissingTemplateIsSkippedLikeAWonLevel) {
  Launch(4, R"({"tut":3,"currentLevel":1,"hightestLevel":1})", {2});
  // Level index 1 uses template 2, which is missing: the scene reloads on index 2.
  Frames(2);
  EXPECT_EQ(save().currentLevel, 2);
  EXPECT_EQ(save().hightestLevel, 2);
  // A level manager exists again, so the reload did build the level at index 2.
  ASSERT_NE(LevelManager::instance.get(), nullptr);
  bool logged = false;
  for (auto& text : trace.Logs()) logged |= text == "ko co lv do :D";
  EXPECT_TRUE(logged);
}

TEST_F(GameSceneTest, LevelBeyondTheCatalogueWrapsToTheFirst) {
  Launch(3, R"({"tut":3,"currentLevel":7,"hightestLevel":3})");
  EXPECT_EQ(save().currentLevel, 0);
  EXPECT_TRUE(trace.HasLogContaining("ve 0"));
}

TEST_F(GameSceneTest, AnEmptyCatalogueLeavesTheSceneEmptyInsteadOfReloading) {
  Launch(0, R"({"tut":3})");
  Frames(5);
  // A single scene record after five frames rules out a reload loop: with no entries, skipping
  // ahead as for a missing template would never reach a level.
  EXPECT_EQ(trace.OfType("scene").size(), 1u);
  EXPECT_EQ(LevelManager::instance.get(), nullptr);
  EXPECT_TRUE(trace.HasLogContaining("The level catalogue is empty"));
}

TEST_F(GameSceneTest, LossChoosesTargetAndSoundByTheObstacle) {
  Launch(3, R"({"tut":3})");
  // The name must be set before LoseFunc, which uses it to choose the second loss target and
  // sound.
  obstacle->loseAnimName = "finishToLose2";
  game().LoseFunc(obstacle, {2, 3, 0});
  EXPECT_TRUE(DataParam::isDrag);
  EXPECT_EQ(level()._stateLevel, Statelevel::lose);
  // The zoom point is centerLoseZoom2 at (3, 4) shifted by (-0.22, 1.33), that is (2.78, 5.33),
  // and not the position (2, 3) passed in.
  EXPECT_FLOAT_EQ(game().pointZoom.x, 3 - 0.22f);
  EXPECT_FLOAT_EQ(game().pointZoom.y, 4 + 1.33f);
  EXPECT_TRUE(game().particle_Ex->activeSelf());
  Frames(31);  // the finishing sound comes half a second later
  EXPECT_EQ(MusicController::instance->soundfinishToLose->clip->name(), "finish_lose_2");
}

TEST_F(GameSceneTest, ReturningWithoutTheGoalsIsTheFirstLoss) {
  Launch(3, R"({"tut":3})");
  level().CheckState(1);
  // Here the target is centerLoseZoom at x = -1, which gives -1.22 after the same shift.
  EXPECT_FLOAT_EQ(game().pointZoom.x, -1 - 0.22f);
  Frames(31);
  EXPECT_EQ(MusicController::instance->soundfinishToLose->clip->name(), "finish_lose_1");
}

TEST_F(GameSceneTest, ResultZoomRunsOnlyWhileThePopupShows) {
  struct Case {
    float speedMoveCam;
    float maxZoom;
    float expectedX;  // camera x after the popup's first frame
  };
  // The target x is 1 - 0.22 = 0.78. Speed 1 covers the distance in one frame and 0.1 covers a
  // tenth of it, 0.078. With no size left to gain the camera does not move at all.
  for (const Case& c : {Case{1, 1, 0.78f}, Case{0.1f, 1, 0.078f}, Case{1, 0, 0}}) {
    Launch(3, R"({"tut":3})");
    Camera& cam = *Camera::Main(*engine);
    float size = cam.orthographicSize;
    Transform* target = level().centerWinZoom;  // at (1, 2)
    game().SetZoomInfo(target, size + c.maxZoom, 10, c.speedMoveCam);
    // Zoom data alone must not start the movement; the popup has to be showing.
    Frames(2);
    EXPECT_FLOAT_EQ(cam.transform().position().x, 0) << "no zoom before the popup";
    game().ShowResultPanel("WinPanel_anim");
    Frames(1);
    EXPECT_NEAR(cam.transform().position().x, c.expectedX, 1e-4) << c.speedMoveCam;
    Frames(60);
    EXPECT_FLOAT_EQ(cam.orthographicSize, size + c.maxZoom);
  }
}

// The zoom widens and pans the view well past the level; the sky still fills it, every frame.
TEST_F(GameSceneTest, SkyFillsTheViewThroughTheResultZoom) {
  Launch(3, R"({"tut":3})");
  Camera& cam = *Camera::Main(*engine);
  const Transform& target = *level().pointStart;  // at (0, -3): the zoom pans downwards
  // SetZoomInfo takes a non-const pointer, hence the cast.
  game().SetZoomInfo(const_cast<Transform*>(&target), cam.orthographicSize + 6, 3, 0.2f);
  game().ShowResultPanel("WinPanel_anim");
  auto* sky = engine->Find("Backdrop")->GetComponent<SpriteRenderer>();
  for (int frame = 0; frame < 150; ++frame) {
    Frames(1);
    SpriteQuad quad = sky->WorldQuad();
    Vector3 at = cam.transform().position();
    float halfHeight = cam.orthographicSize, halfWidth = halfHeight * cam.aspect();
    // Corner 0 is compared as the lower left and corner 2 as the upper right of the view. The
    // assertions stop at the first frame that shows a gap.
    ASSERT_LE(quad.corners[0].x, at.x - halfWidth) << frame;
    ASSERT_LE(quad.corners[0].y, at.y - halfHeight) << frame;
    ASSERT_GE(quad.corners[2].x, at.x + halfWidth) << frame;
    ASSERT_GE(quad.corners[2].y, at.y + halfHeight) << frame;
  }
  // Reaching the full size of 13.7 proves that the loop covered the widest view too.
  EXPECT_FLOAT_EQ(cam.orthographicSize, 7.7f + 6);
}

TEST_F(GameSceneTest, CoveringPopupHaltsTheLevel) {
  Launch(3, R"({"tut":3})");
  Frames(5);
  int before = obstacle->updates;
  EXPECT_GT(before, 0);
  game().BtnShop();
  Frames(10);
  // Ten frames pass without a single update while the shop is open; closing it brings back exactly
  // one update per frame, with no catching up.
  EXPECT_EQ(obstacle->updates, before);
  game().shopPanel->CloseMe();
  Frames(1);
  EXPECT_EQ(obstacle->updates, before + 1);
}

TEST_F(GameSceneTest, PiecesDestroyedLeaveTheCount) {
  Launch(3, R"({"tut":3})");
  GameObject* a = engine->CreateGameObject("piece");
  GameObject* b = engine->CreateGameObject("piece");
  level().SetLstPiece(a);
  level().SetLstPiece(b);
  EXPECT_EQ(level().GetLstPiece(), 2);
  engine->Destroy(a);
  engine->Destroy(b);
  Frames(1);
  // A null piece adds nothing to the count, and the two destroyed ones no longer appear in it. The
  // frame before it lets the destruction take effect.
  level().SetLstPiece(nullptr);
  EXPECT_EQ(level().GetLstPiece(), 0);
}

TEST_F(GameSceneTest, ResultPopupShowsNextAfterAWinAndSkipAfterALoss) {
  Launch(3, R"({"tut":3})");
  game().ShowResultPanel("LoseAnim");
  // The second ShowResultPanel call must reuse this panel, as the reference is kept across both;
  // the animation name decides which button shows.
  ResultPanel& panel = *game().resultPanel;
  EXPECT_FALSE(panel.btnNext->activeSelf());
  EXPECT_TRUE(panel.btnSkip->activeSelf());
  game().ShowResultPanel("WinPanel_anim");
  EXPECT_TRUE(panel.btnNext->activeSelf());
  EXPECT_FALSE(panel.btnSkip->activeSelf());
}

TEST_F(GameSceneTest, TestToggleNeedsTwoTaps) {
  Launch(3, R"({"tut":3})");
  game().BtnAnUI();
  EXPECT_FLOAT_EQ(game().imageAn[0]->color.a, 1);
  // The image's alpha flips on every second tap: 1 after one tap, 0 after two, 1 again after four.
  game().BtnAnUI();
  EXPECT_FLOAT_EQ(game().imageAn[0]->color.a, 0);
  game().BtnAnUI();
  game().BtnAnUI();
  EXPECT_FLOAT_EQ(game().imageAn[0]->color.a, 1);
}

}  // namespace
}  // namespace wrapple
