#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/font_cache.h"
#include "desktop/screenshot.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/animation/skeleton_data.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"
#include "tests/desktop/picture.h"

namespace wrapple {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00,
                        kYellow = 0xFFFFFF00;

// A 200 x 200 screen seeing 10 x 10 world units around the origin: 20 pixels a unit.
class RenderPixelsTest : public ::testing::Test {
 protected:
  RenderPixelsTest() {
    engine->application().screenWidth = 200;
    engine->application().screenHeight = 200;
    GameObject* cam = engine->CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetLocalPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
  }
  EngineOptions Options() {
    EngineOptions o;
    o.contentRoots = {std::string(WRAPPLE_TEST_DATA) + "/desktop/art"};
    o.trace = &trace;
    return o;
  }
  SpriteRenderer* Sprite(const std::string& path, float size, Color color = {}) {
    auto* s = engine->CreateGameObject(path)->AddComponent<SpriteRenderer>();
    s->sprite = path;
    s->size = {size, size};
    s->color = color;
    return s;
  }
  testing::Picture Render() {
    std::string path = dir.Write("shot.png", "");
    EXPECT_TRUE(RenderToPng(*engine, 200, 200, path));
    return testing::Picture::Load(path);
  }

  testing::TraceCapture trace;
  testing::TempDir dir;
  std::unique_ptr<Engine> engine = std::make_unique<Engine>(Options());
  Camera* camera = nullptr;
};

struct FlipCase {
  const char* name;
  bool flipX, flipY;
  Vector3 scale;
  float rotation;
  std::uint32_t topLeft;  // what shows in the screen's top-left quarter of the sprite
};

class SpriteFlipPixelsTest : public RenderPixelsTest,
                             public ::testing::WithParamInterface<FlipCase> {};

TEST_P(SpriteFlipPixelsTest, ThePictureLandsTheRightWayRound) {
  const FlipCase& c = GetParam();
  SpriteRenderer* s = Sprite("quadrants.svg", 4);  // 80 pixels, from 60 to 140
  s->flipX = c.flipX;
  s->flipY = c.flipY;
  s->transform().SetLocalScale(c.scale);
  s->transform().SetLocalRotation(Quaternion::Euler(0, 0, c.rotation));
  testing::Picture p = Render();
  ASSERT_EQ(p.width, 200);
  EXPECT_EQ(p.At(80, 80), c.topLeft) << std::hex << p.At(80, 80);
  EXPECT_EQ(p.At(30, 30), 0xFF000000u);  // outside: the camera's background
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteFlipPixelsTest,
    ::testing::Values(FlipCase{"Plain", false, false, {1, 1, 1}, 0, kRed},
                      FlipCase{"FlipX", true, false, {1, 1, 1}, 0, kBlue},
                      FlipCase{"NegativeScaleX", false, false, {-1, 1, 1}, 0, kBlue},
                      FlipCase{"FlipAndScaleCancel", true, false, {-1, 1, 1}, 0, kRed},
                      FlipCase{"FlipY", false, true, {1, 1, 1}, 0, kGreen},
                      FlipCase{"BothFlips", true, true, {1, 1, 1}, 0, kYellow},
                      FlipCase{"QuarterTurnLeft", false, false, {1, 1, 1}, 90, kBlue}),
    [](const auto& info) { return std::string(info.param.name); });

// A long picture on its side stands upright: a quarter turn must not be drawn as the unturned
// picture squeezed into the rectangle the turned one fills.
TEST_F(RenderPixelsTest, ALongPictureTurnedAQuarterStandsUpright) {
  struct Case {
    float degrees;
    std::uint32_t topLeft;  // the corner of the picture that turns to the top left
  };
  for (Case c : {Case{90, kBlue}, Case{270, kGreen}, Case{-90, kGreen}}) {
    // Turned by its parent, as a level's pictures are.
    GameObject* parent = engine->CreateGameObject("turned");
    parent->transform().SetLocalRotation(Quaternion::Euler(0, 0, c.degrees));
    SpriteRenderer* s = Sprite("quadrants.svg", 4);
    s->transform().SetParent(&parent->transform(), false);
    s->size = {8, 1};  // 160 x 20 pixels unturned, 20 x 160 turned: x 90 to 110, y 20 to 180
    testing::Picture p = Render();
    EXPECT_EQ(p.At(95, 40), c.topLeft) << c.degrees << std::hex << " " << p.At(95, 40);
    EXPECT_EQ(p.At(60, 100), 0xFF000000u) << c.degrees;
    engine->DestroyImmediate(parent);
  }
}

TEST_F(RenderPixelsTest, SortingOrderDecidesWhatIsOnTop) {
  SpriteRenderer* red = Sprite("white.svg", 4, {1, 0, 0, 1});
  SpriteRenderer* green = Sprite("white.svg", 4, {0, 1, 0, 1});
  red->sortingOrder = 1;
  EXPECT_EQ(Render().At(100, 100), kRed);
  red->sortingOrder = 0;
  EXPECT_EQ(Render().At(100, 100), kGreen);  // a tie: the later one on top
  green->transform().SetLocalPosition({0, 0, 1});
  EXPECT_EQ(Render().At(100, 100), kRed);  // farther away, under
}

TEST_F(RenderPixelsTest, AMissingPictureIsAGreyPlaceholderReportedOnce) {
  Sprite("art/nowhere.svg", 4);
  Sprite("art/nowhere.svg", 2)->transform().SetLocalPosition({3, 3, 0});
  testing::Picture p = Render();
  std::uint32_t inside = p.At(75, 110);
  int r = (inside >> 16) & 0xFF, g = (inside >> 8) & 0xFF, b = inside & 0xFF;
  EXPECT_GT(r, 0x40);
  EXPECT_EQ(r, g);  // grey, not a loud colour
  EXPECT_EQ(g, b);
  int lines = 0;
  for (const std::string& text : trace.Logs()) lines += text.find("nowhere") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(RenderPixelsTest, WithoutACameraOnlyTheUiIsDrawn) {
  camera->gameObject().SetActive(false);
  Sprite("white.svg", 10);
  std::uint32_t px = Render().At(100, 100);
  EXPECT_NE(px, 0xFFFFFFFFu);
  EXPECT_EQ((px >> 16) & 0xFF, px & 0xFF);  // the neutral backdrop
}

TEST_F(RenderPixelsTest, SkeletonPicturesTakeTheirSizeFromTheSvgAndDrawOverTies) {
  // white.svg is 16 pixels: 0.16 units, here scaled to 4 units (80 pixels) and moved right.
  auto data = SkeletonData::Parse(R"({
    "bones": [ { "name": "root" } ],
    "slots": [ { "name": "body", "bone": "root", "attachment": "body", "color": [1, 0, 0, 1],
                 "attachments": { "body": { "sprite": "white", "x": 2, "scaleX": 25,
                                            "scaleY": 25 } } } ] })",
                                  "test");
  Sprite("white.svg", 4, {0, 1, 0, 1});  // same order and depth: under the skeleton
  GameObject* character = engine->CreateGameObject("character");
  character->AddComponent<SkeletonAnimation>()->SetSkeletonData(data);
  engine->Frame(1.0 / 60);
  testing::Picture p = Render();
  EXPECT_EQ(p.At(100, 100), kRed);  // x from 60 to 140 before the move, 100 to 180 after
  EXPECT_EQ(p.At(170, 100), kRed);
  EXPECT_EQ(p.At(70, 100), kGreen);  // only the sprite there
  EXPECT_EQ(p.At(185, 100), 0xFF000000u);
}

class RenderUiPixelsTest : public RenderPixelsTest {
 protected:
  RenderUiPixelsTest() {
    canvasObject = engine->CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>()->referenceResolution = {200, 200};
  }
  RectTransform& FullScreen(const std::string& name) {
    RectTransform& rt =
        RectTransform::Of(*engine->CreateGameObject(name, &canvasObject->transform()));
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    return rt;
  }
  GameObject* canvasObject = nullptr;
};

TEST_F(RenderUiPixelsTest, AFilledImageShowsOnlyItsLeftPart) {
  Sprite("white.svg", 10, {1, 0, 0, 1});  // the world below: red
  auto* image = FullScreen("bar").gameObject().AddComponent<Image>();
  image->sprite = "white.svg";
  image->color = {0, 0, 1, 1};
  image->SetFillAmount(0.5f);
  testing::Picture p = Render();
  EXPECT_EQ(p.At(40, 100), kBlue);
  EXPECT_EQ(p.At(160, 100), kRed);
}

// almost_square.svg (100 x 101) rasterizes 256 wide and 258.56 high for 200 pixels: its
// part-covered last row must not show as a faint line along the picture's bottom edge.
TEST_F(RenderUiPixelsTest, AStretchedPictureLeavesNoFaintEdge) {
  SpriteRenderer* world = Sprite("almost_square.svg", 10);
  EXPECT_EQ(Render().At(100, 199), kBlue);
  world->SetEnabled(false);
  FullScreen("background").gameObject().AddComponent<Image>()->sprite = "almost_square.svg";
  EXPECT_EQ(Render().At(100, 199), kBlue);
}

TEST_F(RenderUiPixelsTest, AnImageWithoutPictureIsItsColourAndTextIsDrawnOnTop) {
  auto* panel = FullScreen("panel").gameObject().AddComponent<Image>();
  panel->color = {0, 1, 0, 1};
  auto* text = FullScreen("label").gameObject().AddComponent<Text>();
  text->text = "Đồng ý";
  text->color = {1, 0, 0, 1};
  text->fontSize = 60;
  testing::Picture p = Render();
  EXPECT_EQ(p.At(5, 5), kGreen);
  if (FontCache::FindFontFile(Resources{}).empty()) GTEST_SKIP() << "no font installed";
  int reddish = 0;
  for (int y = 70; y < 130; ++y)
    for (int x = 20; x < 180; ++x) reddish += ((p.At(x, y) >> 16) & 0xFF) > 0xC0;
  EXPECT_GT(reddish, 200);  // glyphs, centred in the screen
}

// A picture made at run time (a downloaded icon) stretches over its rect like a sprite.
TEST_F(RenderUiPixelsTest, APictureMadeAtRunTimeFillsItsRect) {
  // Left half red, right half blue; two pixels high.
  std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255};
  auto* icon = FullScreen("icon").gameObject().AddComponent<RawImage>();
  icon->texture = std::make_shared<Texture2D>(2, 2, rgba);
  testing::Picture p = Render();
  EXPECT_LE(testing::Picture::Difference(p.At(10, 100), kRed), 8);
  EXPECT_LE(testing::Picture::Difference(p.At(190, 100), kBlue), 8);
  icon->texture.reset();  // no picture: its colour
  icon->color = {0, 1, 0, 1};
  EXPECT_EQ(Render().At(100, 100), kGreen);
}

// A text that would spill out of its rect at its size is drawn smaller until it fits, and only
// when it asks for that.
TEST_F(RenderUiPixelsTest, ABestFitTextStaysInsideItsRect) {
  if (FontCache::FindFontFile(Resources{}).empty()) GTEST_SKIP() << "no font installed";
  RectTransform& rect =
      RectTransform::Of(*engine->CreateGameObject("name", &canvasObject->transform()));
  rect.sizeDelta = {120, 40};  // 40..160 across, 80..120 down
  auto* text = rect.gameObject().AddComponent<Text>();
  text->text = "Jelly Jump Adventure Deluxe";
  text->color = {1, 0, 0, 1};
  text->fontSize = 30;
  auto spilled = [&] {
    testing::Picture p = Render();
    int outside = 0, inside = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        if (((p.At(x, y) >> 16) & 0xFF) < 0x80) continue;
        (x >= 40 && x < 160 && y >= 80 && y < 120 ? inside : outside) += 1;
      }
    EXPECT_GT(inside, 50);
    return outside;
  };
  EXPECT_GT(spilled(), 0);
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 6;
  EXPECT_EQ(spilled(), 0);
}

}  // namespace
}  // namespace wrapple
