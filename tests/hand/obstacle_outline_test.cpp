/*
 * Checks that SetOutline records the chosen look on a wrapped box and shows it through whatever is
 * connected: a ring mesh that is switched on or off, or a sprite that takes a material from the
 * GameController's list.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/game_controller.h"
#include "game/obstacles.h"

namespace wrapple {
namespace {

class BoxOutlineTest : public ::testing::Test {
 protected:
  BoxOutlineTest() : engine(EngineOptions{}) {
    GameObject* box = engine.CreateGameObject("box");
    wrap = box->AddComponent<BoxDetectedWrap>();
    ring = engine.CreateGameObject("outline", &box->transform())->AddComponent<MeshRenderer>();
    // The ring starts hidden, and each test decides whether to connect it through outlineLook.
    ring->SetEnabled(false);
  }

  Engine engine;
  BoxDetectedWrap* wrap = nullptr;
  MeshRenderer* ring = nullptr;
  Material plain{"plain", {1, 1, 1, 1}}, outlined{"outlined", {1, 1, 0, 1}};
};

TEST_F(BoxOutlineTest, RingShowsOnlyForTheOutlinedLook) {
  wrap->outlineLook = ring;
  wrap->SetOutline(1);
  EXPECT_TRUE(ring->enabled());
  EXPECT_EQ(wrap->outline, 1);
  wrap->SetOutline(0);
  EXPECT_FALSE(ring->enabled());
  EXPECT_EQ(wrap->outline, 0);
}

TEST_F(BoxOutlineTest, SpriteTakesTheControllersMaterialOfThatIndex) {
  auto* game = engine.CreateGameObject("game")->AddComponent<GameController>();
  // The index picks the material, 0 plain and 1 outlined. The wrap is never handed the controller
  // and has to find it by itself.
  game->mats = {&plain, &outlined};
  wrap->mySprite = wrap->gameObject().AddComponent<SpriteRenderer>();
  wrap->SetOutline(1);
  ASSERT_NE(wrap->mySprite->material, nullptr);
  EXPECT_EQ(wrap->mySprite->material->name, "outlined");
  wrap->SetOutline(0);
  EXPECT_EQ(wrap->mySprite->material->name, "plain");
  wrap->SetOutline(5);  // no such look: the sprite keeps its own
  EXPECT_EQ(wrap->mySprite->material->name, "plain");
}

TEST_F(BoxOutlineTest, NothingToSwitchIsHarmless) {
  wrap->SetOutline(1);  // no sprite, no ring, no controller
  EXPECT_EQ(wrap->outline, 1);
  // The ring exists as a child but was not assigned to outlineLook, so being a child is not enough
  // to be switched.
  EXPECT_FALSE(ring->enabled());
}

}  // namespace
}  // namespace wrapple
