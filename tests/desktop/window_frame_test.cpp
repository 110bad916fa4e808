/*
 * Draws one frame of a small scene into a surface in memory and reads pixels back on both sides of
 * the game area's edges. The area from GameArea::Fit sets the engine's screen size and is also
 * where DrawInArea places the picture. A red sprite overfills the view and a blue image crosses
 * the right edge, so a leak from either would recolour a border pixel.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "desktop/frame_renderer.h"
#include "desktop/game_area.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace wrapple {
namespace {

constexpr std::uint32_t kPictureRed = 0xFFFF0000, kPictureBlue = 0xFF0000FF, kBorder = 0xFF1E1E1E;

// A landscape window: the game keeps a phone shape in the middle and nothing leaks out of it.
TEST(WindowFrameTest, TheGameStaysInsideItsAreaOfAWideWindow) {
  EngineOptions options;
  options.contentRoots = {std::string(WRAPPLE_TEST_DATA) + "/desktop/art"};
  Engine engine{options};
  const GameArea area = GameArea::Fit(400, 300);
  // The columns sampled below rest on these two numbers: the area covers x 115 to 283, and the
  // border takes the rest.
  ASSERT_EQ(area.x, 115);
  ASSERT_EQ(area.width, 169);
  engine.application().screenWidth = area.width;
  engine.application().screenHeight = area.height;

  GameObject* cam = engine.CreateGameObject("Main Camera");
  cam->transform().SetLocalPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  auto* world = engine.CreateGameObject("backdrop")->AddComponent<SpriteRenderer>();
  world->sprite = "white.svg";
  world->size = {100, 100};  // far larger than the view
  world->color = {1, 0, 0, 1};

  GameObject* canvas = engine.CreateGameObject("Canvas");
  // The same size as the area, so one canvas unit is one pixel and the shift of 100 below moves
  // the image 100 pixels.
  canvas->AddComponent<Canvas>()->referenceResolution = {169, 300};
  RectTransform& top = RectTransform::Of(*engine.CreateGameObject("top", &canvas->transform()));
  top.anchorMin = {0, 0.5f};
  top.anchorMax = {1, 1};
  top.sizeDelta = {0, 0};
  top.SetAnchoredPosition({100, 0});  // pushed partly off the right edge
  top.gameObject().AddComponent<Image>()->color = {0, 0, 1, 1};

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  FrameRenderer(renderer, engine).DrawInArea(area);
  // SDL may batch draw calls, so they must be flushed before the surface's pixels are read.
  SDL_RenderFlush(renderer);
  auto at = [&](int x, int y) {
    return static_cast<const std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
  };
  EXPECT_EQ(at(10, 150), kBorder);
  EXPECT_EQ(at(114, 250), kBorder);
  EXPECT_EQ(at(115, 250), kPictureRed);
  EXPECT_EQ(at(283, 250), kPictureRed);
  EXPECT_EQ(at(284, 250), kBorder);
  // Row 50 is in the upper half, where the image starts at 115 + 100 = 215: x 165 still shows the
  // world, x 235 the image.
  EXPECT_EQ(at(115 + 50, 50), kPictureRed);
  EXPECT_EQ(at(115 + 120, 50), kPictureBlue);
  EXPECT_EQ(at(115 + 169 + 20, 50), kBorder);  // the UI is clipped to the game's screen
  // The renderer draws into the surface, so it is destroyed first.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace wrapple
