/*
 * Checks the quad a sprite draws: where its corners land under flips, scales and parents, and
 * which colour it gets. Mirroring is tested by looking up the corner that carries uv (0, 0) and
 * seeing on which side of the centre it lies, so the test does not depend on the order in which
 * corners are listed.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render/sprite_renderer.h"

namespace wrapple {
namespace {

// Where the picture's top-left pixel (uv 0, 0) lands, relative to the sprite's centre.
Vector3 TopLeftOfPicture(const SpriteRenderer& sprite) {
  // Finds the corner by its uv, as a flip may be done by swapping either uvs or corners.
  // Subtracting the position leaves an offset from the centre.
  SpriteQuad quad = sprite.WorldQuad();
  for (int i = 0; i < 4; ++i)
    if (quad.uv[i] == Vector2{0, 0}) return quad.corners[i] - sprite.transform().position();
  // Records a failure without stopping the test; the zero offset returned next fails the caller's
  // checks as well.
  ADD_FAILURE() << "no corner has uv (0, 0)";
  return {};
}

// One way to mirror a sprite and the side on which its top-left pixel must end up: -1 is left or
// bottom, 1 is right or top.
struct FlipCase {
  const char* name;
  bool flipX, flipY;
  float scaleX, scaleY;
  float expectX, expectY;  // sign of the picture's top-left corner
};

class SpriteFlipTest : public ::testing::TestWithParam<FlipCase> {};

TEST_P(SpriteFlipTest, FlipsAndNegativeScalesMirrorThePicture) {
  const FlipCase& c = GetParam();
  Engine engine{EngineOptions{}};
  GameObject* o = engine.CreateGameObject("hand");
  o->transform().SetLocalPosition({3, 4, 0});
  o->transform().SetLocalScale({c.scaleX, c.scaleY, 1});
  auto* sprite = o->AddComponent<SpriteRenderer>();
  // Unequal sides give half extents of 1 and 0.5, so a mix-up of the axes shows in the numbers.
  sprite->size = {2, 1};
  sprite->flipX = c.flipX;
  sprite->flipY = c.flipY;
  Vector3 corner = TopLeftOfPicture(*sprite);
  EXPECT_FLOAT_EQ(corner.x, c.expectX * 1.0f);
  EXPECT_FLOAT_EQ(corner.y, c.expectY * 0.5f);
}

// A flip and a negative scale on the same axis undo each other, so that case expects the plain
// picture's corner (-1, 1).
INSTANTIATE_TEST_SUITE_P(Cases, SpriteFlipTest,
                         ::testing::Values(FlipCase{"Plain", false, false, 1, 1, -1, 1},
                                           FlipCase{"FlipX", true, false, 1, 1, 1, 1},
                                           FlipCase{"NegativeScaleX", false, false, -1, 1, 1, 1},
                                           FlipCase{"FlipXAndNegativeScaleXCancel", true, false, -1,
                                                    1, -1, 1},
                                           FlipCase{"FlipY", false, true, 1, 1, -1, -1},
                                           FlipCase{"NegativeScaleY", false, false, 1, -1, -1, -1},
                                           FlipCase{"BothFlips", true, true, 1, 1, 1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteRendererTest, SizeScalesWithTheTransformAndColoursMultiply) {
  Engine engine{EngineOptions{}};
  GameObject* parent = engine.CreateGameObject("parent");
  parent->transform().SetLocalScale({2, 3, 1});
  GameObject* o = engine.CreateGameObject("box", &parent->transform());
  o->transform().SetLocalPosition({1, 0, 0});
  auto* sprite = o->AddComponent<SpriteRenderer>();
  sprite->size = {1.5f, 0.5f};
  SpriteQuad quad = sprite->WorldQuad();
  // The parent's scale moves the centre as well as widening the box, which puts the left edge at x
  // = 0.5.
  EXPECT_FLOAT_EQ(quad.corners[0].x, 2 - 1.5f);  // centre 1 * 2, half width 0.75 * 2
  EXPECT_FLOAT_EQ(quad.corners[2].y, 0.75f);     // half height 0.25 * 3

  sprite->color = {1, 0.5f, 1, 0.5f};
  EXPECT_EQ(sprite->drawColor(), (Color{1, 0.5f, 1, 0.5f}));
  // The tint multiplies channel by channel: (1 * 0.5, 0.5 * 1, 1 * 1, 0.5 * 1). Without a
  // material, the sprite's own colour came through unchanged.
  sprite->material = std::make_shared<Material>("tint", Color{0.5f, 1, 1, 1});
  EXPECT_EQ(sprite->drawColor(), (Color{0.5f, 0.5f, 1, 0.5f}));
}

}  // namespace
}  // namespace wrapple
