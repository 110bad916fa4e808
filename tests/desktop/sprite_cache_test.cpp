#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>

#include "desktop/sprite_cache.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace wrapple {
namespace {

// A software renderer drawing into a small surface, for textures without a window.
class SpriteCacheTest : public ::testing::Test {
 protected:
  SpriteCacheTest() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    resources_.SetRoots({std::string(WRAPPLE_TEST_DATA) + "/../content"});
  }
  ~SpriteCacheTest() override {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  Resources resources_;
  Logger logger_;
};

// The size read from an SVG's root element is the size SDL_image rasterizes it at, for every
// picture the game ships.
TEST_F(SpriteCacheTest, DeclaredSizesAreWhatRasterizingGives) {
  SpriteCache cache(renderer_, resources_, logger_);
  int checked = 0;
  const std::filesystem::path content(std::string(WRAPPLE_TEST_DATA) + "/../content");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(content / "art")) {
    if (entry.path().extension() != ".svg") continue;
    SCOPED_TRACE(entry.path().string());
    SDL_Surface* raster = IMG_Load(entry.path().c_str());
    ASSERT_NE(raster, nullptr);
    auto [w, h] = cache.NaturalSize(std::filesystem::relative(entry.path(), content).string());
    EXPECT_EQ(w, raster->w);
    EXPECT_EQ(h, raster->h);
    SDL_FreeSurface(raster);
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

// Pictures a frame lacks are made all at once after it; the first frame of the next scene
// releases what it does not draw.
TEST_F(SpriteCacheTest, FramesCollectWhatTheyLackAndScenesReleaseTheRest) {
  SpriteCache cache(renderer_, resources_, logger_);
  const std::string a = "art/ui/button_green.svg", b = "art/ui/button_orange.svg";
  cache.BeginFrame();
  EXPECT_EQ(cache.Get(a, 100, 30).texture, nullptr);
  EXPECT_EQ(cache.Get(b, 100, 30).texture, nullptr);
  EXPECT_TRUE(cache.Prepare());
  EXPECT_NE(cache.Get(a, 100, 30).texture, nullptr);
  EXPECT_NE(cache.Get(b, 100, 30).texture, nullptr);
  cache.EndFrame("menu");
  EXPECT_EQ(cache.textureCount(), 2u);
  cache.BeginFrame();
  EXPECT_NE(cache.Get(a, 100, 30).texture, nullptr);  // kept, and drawn at once
  EXPECT_FALSE(cache.Prepare());
  cache.EndFrame("game");
  EXPECT_EQ(cache.textureCount(), 1u);
  // Outside a frame a lacking picture is made on the spot, as before.
  EXPECT_NE(cache.Get(b, 100, 30).texture, nullptr);
  EXPECT_EQ(cache.textureCount(), 2u);
}

}  // namespace
}  // namespace wrapple
