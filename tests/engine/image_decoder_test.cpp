/*
 * Checks the path from raw image bytes to a texture: telling the format, reading the size the
 * header declares, enforcing the limits, then decoding. Small builders make PNG and JPEG headers
 * by hand, so a test can declare a huge picture without holding its pixels. A counting fake stands
 * in for the decoder, and its call count shows whether an input was refused before or after
 * decoding. The expected error texts are compared whole, so rewording a message or changing a
 * builder's length breaks these tests.
 */
#include "engine/render/image_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace wrapple {
namespace {

// PNG stores integers with the most significant byte first: 512 becomes 00 00 02 00. Each cast
// keeps the low eight bits of the shifted value.
std::string BigEndian32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The first bytes of a PNG up to the size in its header; the rest does not matter to a sniff.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  // The lengths are passed explicitly where a literal holds zero bytes, which would otherwise end
  // the string early. The result is 33 bytes long, and the limit cases below count on that.
  return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian32(13) + "IHDR" + BigEndian32(width) +
         BigEndian32(height) + std::string("\x08\x06\x00\x00\x00", 5) + "crc!";
}

// A JPEG start with an application segment and a Huffman table before its frame header.
std::string JpegHeader(int width, int height, char frame = '\xC0') {
  auto u16 = [](int v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v)}; };
  // Segment lengths include their own two bytes, so 16 covers the 14 bytes of JFIF data and 4
  // covers two zeros. The extra 0xFF bytes before the frame marker are legal padding that a reader
  // has to skip. Height is written before width, as the format demands.
  return std::string("\xFF\xD8", 2) + "\xFF\xE0" + u16(16) +
         std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14) + "\xFF\xC4" + u16(4) + std::string(2, '\0') +
         "\xFF\xFF" + "\xFF" + frame + u16(11) + "\x08" + u16(height) + u16(width) +
         "\x01\x01\x11\x00";
}

// Answers with a picture of the size it was told, counting its calls.
class FakeDecoder : public ImageDecoder {
 public:
  // Mutable because Decode is const in the interface and still has to count.
  mutable int calls = 0;
  int width = 4, height = 2;
  bool fails = false;
  std::optional<DecodedImage> Decode(std::string_view, ImageFormat, int,
                                     std::string& error) const override {
    ++calls;
    if (fails) {
      error = "broken stream";
      return std::nullopt;
    }
    // Four bytes a pixel: the default 4 x 2 picture holds 32 bytes. The size comes from the
    // fields, not from the input, so a test can make it disagree with the header.
    DecodedImage image{width, height,
                       std::vector<std::uint8_t>(std::size_t(width) * height * 4, 7)};
    return image;
  }
};

struct SniffCase {
  const char* name;
  std::string bytes;
  ImageFormat format;
  // 64 bits wide, since the product of two large sides, such as 100000 x 100000, does not fit in
  // 32 bits.
  std::int64_t width, height;  // 0: no readable size
};

class ImageSniffTest : public ::testing::TestWithParam<SniffCase> {};

TEST_P(ImageSniffTest, TellsTheFormatAndTheDeclaredSizeWithoutDecoding) {
  const SniffCase& c = GetParam();
  EXPECT_EQ(SniffImageFormat(c.bytes), c.format);
  auto size = ReadDeclaredSize(c.bytes, c.format);
  if (c.width == 0) {
    EXPECT_FALSE(size.has_value());
  } else {
    // Stops the test here on a missing size, before the optional is dereferenced.
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->first, c.width);
    EXPECT_EQ(size->second, c.height);
  }
}

// The short PNG ends at byte 20, after the width and before the height; the short JPEG ends at
// byte 30, right after the frame marker. Both still have a known format but no size. The case
// names become test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ImageSniffTest,
    ::testing::Values(
        SniffCase{"png", PngHeader(512, 256), ImageFormat::Png, 512, 256},
        SniffCase{"png_of_gigapixels", PngHeader(100000, 100000), ImageFormat::Png, 100000, 100000},
        SniffCase{"png_cut_short", PngHeader(8, 8).substr(0, 20), ImageFormat::Png, 0, 0},
        SniffCase{"png_of_no_pixels", PngHeader(0, 8), ImageFormat::Png, 0, 0},
        SniffCase{"jpeg", JpegHeader(640, 480), ImageFormat::Jpeg, 640, 480},
        SniffCase{"progressive_jpeg", JpegHeader(30, 20, '\xC2'), ImageFormat::Jpeg, 30, 20},
        SniffCase{"jpeg_cut_short", JpegHeader(30, 20).substr(0, 30), ImageFormat::Jpeg, 0, 0},
        SniffCase{"svg", "\xEF\xBB\xBF <?xml version=\"1.0\"?>\n<svg width=\"9\"/>",
                  ImageFormat::Svg, 0, 0},
        SniffCase{"html", "<html><body>not found</body></html>", ImageFormat::Unknown, 0, 0},
        SniffCase{"gif", "GIF89a\x01\x00\x01\x00", ImageFormat::Unknown, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct LimitCase {
  const char* name;
  std::string bytes;
  bool decoderFails;
  int decodedWidth;
  const char* error;  // empty: a texture
  bool decoderCalled;
};

class TextureLimitTest : public ::testing::TestWithParam<LimitCase> {};

// 64 pixels at most, 1 KiB at most, SVGs drawn in 8 x 8.
TEST_P(TextureLimitTest, NothingOverTheLimitsReachesTheDecoder) {
  const LimitCase& c = GetParam();
  ImageLimits limits;
  limits.maxBytes = 1024;
  limits.maxPixels = 64;
  limits.svgSide = 8;
  FakeDecoder decoder;
  decoder.fails = c.decoderFails;
  decoder.width = c.decodedWidth;
  std::string error;
  auto texture = TextureFromBytes(&decoder, c.bytes, limits, error);
  EXPECT_EQ(decoder.calls > 0, c.decoderCalled);
  if (std::string(c.error).empty()) {
    // A null texture must end the test here, because the next checks dereference it.
    ASSERT_NE(texture, nullptr) << error;
    EXPECT_EQ(texture->width(), c.decodedWidth);
    EXPECT_EQ(texture->pixels().size(), std::size_t(c.decodedWidth) * 2 * 4);
  } else {
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(error, c.error);
  }
}

// The limits are inclusive: 8 x 8 is exactly 64 pixels and passes, while 9 x 8 is 72 and fails.
// The oversized input is 33 header bytes plus 1100 zeros, hence 1133.
INSTANTIATE_TEST_SUITE_P(
    Limits, TextureLimitTest,
    ::testing::Values(
        LimitCase{"within", PngHeader(8, 8), false, 4, "", true},
        LimitCase{"empty", "", false, 4, "Image is empty", false},
        LimitCase{"too_many_bytes", PngHeader(2, 2) + std::string(1100, '\0'), false, 4,
                  "Image is too large (1133 bytes, at most 1024)", false},
        LimitCase{"declares_too_many_pixels", PngHeader(100000, 100000), false, 4,
                  "Image of 100000x100000 pixels is over the limit of 64 pixels", false},
        LimitCase{"jpeg_too_many_pixels", JpegHeader(9, 8), false, 4,
                  "Image of 9x8 pixels is over the limit of 64 pixels", false},
        LimitCase{"no_size", PngHeader(0, 0), false, 4, "PNG header declares no readable size",
                  false},
        LimitCase{"not_a_picture", "<html/>", false, 4, "Not a PNG, JPEG or SVG image", false},
        LimitCase{"does_not_decode", PngHeader(8, 8), true, 4,
                  "Image could not be decoded: broken stream", true},
        // A decoder that returns more than the header declared is not believed either.
        LimitCase{"decodes_larger", PngHeader(8, 8), false, 40,
                  "Image of 40x2 pixels is over the limit of 64 pixels", true},
        LimitCase{"svg", "<svg/>", false, 8, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextureFromBytesTest, AnSvgSquareOverThePixelLimitAndAMissingDecoderAreRefused) {
  ImageLimits limits;
  limits.maxPixels = 100;
  // 11 x 11 is 121 pixels, over the 100 allowed, so the drawing size alone gets the SVG refused.
  limits.svgSide = 11;
  std::string error;
  FakeDecoder decoder;
  EXPECT_EQ(TextureFromBytes(&decoder, "<svg/>", limits, error), nullptr);
  EXPECT_EQ(error, "Image of 11x11 pixels is over the limit of 100 pixels");
  EXPECT_EQ(decoder.calls, 0);
  EXPECT_EQ(TextureFromBytes(nullptr, PngHeader(2, 2), ImageLimits{}, error), nullptr);
  EXPECT_EQ(error, "No image decoder in this build");
}

TEST(TextureFromBytesTest, EveryTextureHasItsOwnId) {
  // Same size and same pixels, so an id derived from the contents would fail here.
  Texture2D a(1, 1, {1, 2, 3, 4}), b(1, 1, {1, 2, 3, 4});
  EXPECT_NE(a.id(), b.id());
}

}  // namespace
}  // namespace wrapple
