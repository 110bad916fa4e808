/*
 * Runs PNG, JPEG and SVG bytes through the SDL decoder and checks size and colours, then checks
 * that damaged bytes give a null texture and an error with a fixed prefix. SavedPicture makes the
 * raster inputs in a temporary directory, and At and Near read and compare single pixels. The
 * first test calls Decode directly; the second goes through TextureFromBytes.
 */
#include "desktop/sdl_image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace wrapple {
namespace {

// 16 x 8 pixels: red on the left half, blue on the right, saved the way `save` does it.
std::string SavedPicture(const testing::TempDir& dir, bool jpeg) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Rect left{0, 0, 8, 8}, right{8, 0, 8, 8};
  SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  std::string path = (dir.path() / (jpeg ? "p.jpg" : "p.png")).string();
  if (jpeg)
    IMG_SaveJPG(s, path.c_str(), 95);
  else
    IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Red, green, blue and alpha of pixel (x, y) from the top.
std::array<int, 4> At(const DecodedImage& image, int x, int y) {
  // Four bytes a pixel, rows without padding: (14, 6) in a picture 16 wide starts at (6 * 16 + 14)
  // * 4 = 440. Nothing here checks bounds, so the buffer's size must be confirmed first.
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

// Each channel may be off by up to 24, since JPEG is lossy and need not return the exact colours.
bool Near(std::array<int, 4> a, std::array<int, 4> b) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(a[i] - b[i]) > 24) return false;
  return true;
}

TEST(SdlImageDecoderTest, DecodesTheThreeFormatsToTopDownRgba) {
  testing::TempDir dir;
  const std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
      R"(<rect width="100" height="100" fill="#ff0000"/><rect x="100" width="100" height="100" )"
      R"(fill="#0000ff"/></svg>)";
  struct Case {
    const char* name;
    std::string bytes;
    ImageFormat format;
    int width, height;
  };
  const Case cases[] = {
      {"png", SavedPicture(dir, false), ImageFormat::Png, 16, 8},
      {"jpeg", SavedPicture(dir, true), ImageFormat::Jpeg, 16, 8},
      // Drawn as large as fits in 64 x 64, in its own proportions.
      {"svg", svg, ImageFormat::Svg, 64, 32},
  };
  SdlImageDecoder decoder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SniffImageFormat(c.bytes), c.format);
    std::string error;
    auto image = decoder.Decode(c.bytes, c.format, 64, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    ASSERT_EQ(image->rgba.size(), std::size_t(c.width) * c.height * 4);
    // One pixel in from opposite corners: for the SVG (1, 1) is in the red half and (62, 30) in
    // the blue, well away from the seam at x = 32.
    EXPECT_TRUE(Near(At(*image, 1, 1), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(*image, c.width - 2, c.height - 2), {0, 0, 255, 255}));
  }
}

TEST(SdlImageDecoderTest, BytesThatDoNotDecodeAreAFailedDownload) {
  testing::TempDir dir;
  std::string png = SavedPicture(dir, false);
  SdlImageDecoder decoder;
  std::string error;
  // The header promises a picture, the data is cut off.
  auto texture = TextureFromBytes(&decoder, png.substr(0, 40), ImageLimits{}, error);
  EXPECT_EQ(texture, nullptr);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(error.rfind("Image could not be decoded: ", 0), 0u) << error;
  EXPECT_EQ(TextureFromBytes(&decoder, "<svg nonsense", ImageLimits{}, error), nullptr);
  EXPECT_EQ(error.rfind("Image could not be decoded: ", 0), 0u) << error;
  // The uncut bytes pass under the same limits, so the first failure comes from the cut.
  auto whole = TextureFromBytes(&decoder, png, ImageLimits{}, error);
  ASSERT_NE(whole, nullptr) << error;
  EXPECT_EQ(whole->width(), 16);
}

}  // namespace
}  // namespace wrapple
