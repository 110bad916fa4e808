#include <gtest/gtest.h>

#include "app/launch.h"
#include "app/scenes.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/animation/skeleton_data.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/char_controller.h"
#include "game/character_template.h"
#include "game/level_manager.h"
#include "hand/hand_control.h"
#include "hand/rope.h"
#include "hand/rope_piece.h"

namespace wrapple {
namespace {

// The shipped character in the first level, as the game scene builds it.
class CharacterArmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LaunchOptions options;
    options.contentRoots = {DefaultContentDir()};
    options.firstScene = kGameScene;
    options.http.simulated = true;
    options.prepare = [](Engine& e) {
      e.store().SetString("savedata", R"({"tut":3,"currentLevel":0,"hightestLevel":0})");
    };
    engine = LaunchGame(options);
    Frames(2);
    ASSERT_NE(LevelManager::instance.get(), nullptr);
    character = LevelManager::instance->charController;
    ASSERT_NE(character, nullptr);
    hand = character->hand;
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(hand->_ropeEntity, nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }
  // Where the arm starts now, and where the skeleton's shoulder bone is.
  Vector3 ArmStart() const {
    return hand->_ropeEntity->_frontPiece->FrontBandPoint->PositionInWorldSpace;
  }
  Vector3 BoneNow() const {
    SkeletonAnimation& sa = *character->sa;
    const Bone* bone = sa.skeleton().FindBone("ropeStart");
    return sa.transform().TransformPoint({bone->world.tx, bone->world.ty, 0});
  }

  std::unique_ptr<Engine> engine;
  CharController* character = nullptr;
  HandControl* hand = nullptr;
};

TEST_F(CharacterArmTest, TheArmsColourIsItsRenderersMaterial) {
  ASSERT_NE(hand->ropeLite, nullptr);
  EXPECT_EQ(hand->ropeLite, hand->_ropeEntity->gameObject().GetComponent<MeshRenderer>());
  EXPECT_EQ(hand->ropeLite->sortingOrder, 0);
  ASSERT_NE(hand->ropeLite->material, nullptr);
  EXPECT_TRUE(HandControl::SameColor(hand->ropeLite->material->color, hand->colorHand));
  // The first warning is its own colour, neither the skin nor the last warning.
  EXPECT_FALSE(HandControl::SameColor(hand->colorRed, hand->colorHand));
  EXPECT_FALSE(HandControl::SameColor(hand->colorRed, HandControl::kPureRed));
  EXPECT_FALSE(HandControl::SameColor(hand->colorRed, HandControl::kCyan));
}

TEST_F(CharacterArmTest, TheArmLeavesTheAnimatedShoulderEveryFrame) {
  Vector3 first = ArmStart();
  float travelled = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    Vector3 bone = BoneNow(), start = ArmStart();
    EXPECT_NEAR(start.x, bone.x, 1e-4) << "frame " << i;
    EXPECT_NEAR(start.y, bone.y, 1e-4) << "frame " << i;
    travelled = std::max(travelled, (start - first).magnitude());
  }
  // The idle animation swings the shoulder: a shoulder stuck in the setup pose would not move.
  EXPECT_GT(travelled, 0.005f);
}

// A carrying goal hangs the figure on the shoulder: the shoulder then carries it along the arm
// instead of chasing its bone, which would push both away frame after frame, and the figure
// hangs by its shoulder even when something else moves it.
TEST_F(CharacterArmTest, AShoulderCarryingTheFigureStaysWhereTheArmPutsIt) {
  ASSERT_NE(hand->backEnd, nullptr);
  EXPECT_EQ(hand->backEnd, hand->_ropeEntity->_frontEnd.get());
  hand->hero->transform().SetParent(&hand->backEnd->transform(), true);
  Vector3 placed{-1, 1, 0};
  hand->backEnd->transform().SetPosition(placed);
  Frames(30);
  hand->hero->transform().SetPosition({2, -2, 0});  // as the character's result snaps it back
  Frames(2);
  EXPECT_NEAR(hand->backEnd->transform().position().x, placed.x, 1e-5);
  EXPECT_NEAR(hand->backEnd->transform().position().y, placed.y, 1e-5);
  EXPECT_NEAR(BoneNow().x, placed.x, 1e-4);
  EXPECT_NEAR(BoneNow().y, placed.y, 1e-4);
}

// A skeleton without the named bone leaves the follower where the template put it.
TEST(BoneFollowerTest, WithoutTheBoneItStaysPut) {
  LaunchOptions options;
  options.contentRoots = {DefaultContentDir()};
  options.firstScene = kGameScene;
  options.http.simulated = true;
  auto engine = LaunchGame(options);
  GameObject* figure = engine->CreateGameObject("figure");
  auto* sa = figure->AddComponent<SkeletonAnimation>();
  sa->SetSkeletonData(SkeletonData::Load(engine->resources(), "characters/character"));
  GameObject* follower = engine->CreateGameObject("follower", &figure->transform());
  follower->transform().SetLocalPosition({1, 2, 0});
  auto* f = follower->AddComponent<BoneFollower>();
  f->skeletonAnimation = sa;
  f->boneName = "noSuchBone";
  EXPECT_FALSE(f->Follow());
  engine->Frame(1.0 / 60);
  EXPECT_NEAR(follower->transform().localPosition().x, 1, 1e-6);
  EXPECT_NEAR(follower->transform().localPosition().y, 2, 1e-6);
  f->boneName = "ropeStart";
  EXPECT_TRUE(f->Follow());
}

}  // namespace
}  // namespace wrapple
