/*
 * Turns the bytes of a picture into a texture, with the cheap checks first. TextureFromBytes
 * checks the byte count, sniffs the format from the content, then holds the declared PNG or JPEG
 * size, or the square an SVG is drawn in, against the pixel limit. Only then does the decoder run,
 * and its result is measured again because a header need not match what comes out. A failure
 * returns nullptr and leaves its reason in `error`.
 */
#include "engine/render/image_decoder.h"

#include <algorithm>

namespace wrapple {

namespace {

std::uint8_t Byte(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

// Most significant byte first, as PNG and JPEG store numbers: bytes 01 02 give 0x0102 = 258. The
// caller must make sure that at + count stays inside the bytes; the result holds at most four.
std::uint32_t BigEndian(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | Byte(bytes, at + i);
  return value;
}

// substr clips at the end of the text, so input shorter than the prefix compares unequal instead
// of reading past it.
bool StartsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

std::optional<std::pair<std::int64_t, std::int64_t>> PngSize(std::string_view bytes) {
  // The signature, then the IHDR chunk: length, "IHDR", width, height.
  if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  // Signature 8, length 4 and type 4 bytes put the width at 16 and the height at 20, hence the
  // 24-byte minimum.
  std::int64_t width = BigEndian(bytes, 16, 4), height = BigEndian(bytes, 20, 4);
  if (width == 0 || height == 0) return std::nullopt;
  return std::make_pair(width, height);
}

// Walks from marker to marker, skipping segments by their length, until a frame header gives the
// size.
std::optional<std::pair<std::int64_t, std::int64_t>> JpegSize(std::string_view bytes) {
  std::size_t at = 2;  // past the start-of-image marker
  while (at + 4 <= bytes.size()) {
    if (Byte(bytes, at) != 0xFF) return std::nullopt;
    const std::uint8_t marker = Byte(bytes, at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    at += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // the image data before a size
    const std::uint32_t length = BigEndian(bytes, at, 2);
    if (length < 2) return std::nullopt;
    // Start-of-frame markers; C4, C8 and CC share the range but are not frames.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // Counted from the length field: 2 bytes of length, 1 of sample precision, then 2 of height
      // before 2 of width, 7 in all.
      if (length < 7 || at + 7 > bytes.size()) return std::nullopt;
      std::int64_t height = BigEndian(bytes, at + 3, 2), width = BigEndian(bytes, at + 5, 2);
      if (width == 0 || height == 0) return std::nullopt;
      return std::make_pair(width, height);
    }
    // The length counts its own two bytes, so this lands on the next marker. Refusing lengths
    // below 2 keeps the walk from stalling on a zero.
    at += length;
  }
  return std::nullopt;
}

const char* FormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png:
      return "PNG";
    case ImageFormat::Jpeg:
      return "JPEG";
    case ImageFormat::Svg:
      return "SVG";
    default:
      return "image";
  }
}

}  // namespace

ImageFormat SniffImageFormat(std::string_view bytes) {
  if (StartsWith(bytes, kPngSignature)) return ImageFormat::Png;
  if (StartsWith(bytes, "\xFF\xD8\xFF")) return ImageFormat::Jpeg;
  std::string_view text = bytes;
  if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  // An XML prolog or comments may stand before the svg tag, so once the text opens with '<' the
  // tag is looked for anywhere.
  if (first != std::string_view::npos && text[first] == '<' &&
      text.find("<svg") != std::string_view::npos)
    return ImageFormat::Svg;
  return ImageFormat::Unknown;
}

std::optional<std::pair<std::int64_t, std::int64_t>> ReadDeclaredSize(std::string_view bytes,
                                                                      ImageFormat format) {
  if (format == ImageFormat::Png) return PngSize(bytes);
  if (format == ImageFormat::Jpeg) return JpegSize(bytes);
  return std::nullopt;
}

std::shared_ptr<Texture2D> TextureFromBytes(const ImageDecoder* decoder, std::string_view bytes,
                                            const ImageLimits& limits, std::string& error) {
  auto fail = [&](std::string why) {
    error = std::move(why);
    return nullptr;
  };
  if (bytes.empty()) return fail("Image is empty");
  if (bytes.size() > limits.maxBytes)
    return fail("Image is too large (" + std::to_string(bytes.size()) + " bytes, at most " +
                std::to_string(limits.maxBytes) + ")");
  const ImageFormat format = SniffImageFormat(bytes);
  if (format == ImageFormat::Unknown) return fail("Not a PNG, JPEG or SVG image");
  auto tooMany = [&](std::int64_t width, std::int64_t height) {
    return "Image of " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels is over the limit of " + std::to_string(limits.maxPixels) + " pixels";
  };
  if (format == ImageFormat::Svg) {
    // Widened to 64 bits so that squaring cannot overflow int. The default 512 gives 262144
    // pixels, under the default limit of 1048576.
    const std::int64_t side = limits.svgSide;
    if (side <= 0 || side * side > limits.maxPixels) return fail(tooMany(side, side));
  } else {
    auto size = ReadDeclaredSize(bytes, format);
    if (!size) return fail(std::string(FormatName(format)) + " header declares no readable size");
    // Each side is below 2^32, so the product fits.
    if (size->first * size->second > limits.maxPixels)
      return fail(tooMany(size->first, size->second));
  }
  if (!decoder) return fail("No image decoder in this build");
  std::string why;
  auto decoded = decoder->Decode(bytes, format, limits.svgSide, why);
  if (!decoded) return fail("Image could not be decoded: " + why);
  const std::int64_t width = decoded->width, height = decoded->height;
  if (width <= 0 || height <= 0 || width * height > limits.maxPixels)
    return fail(tooMany(width, height));
  // Four bytes per pixel: a 2x3 picture must bring exactly 24.
  if (decoded->rgba.size() != static_cast<std::size_t>(width * height * 4))
    return fail("Image could not be decoded: the decoder returned a short picture");
  return std::make_shared<Texture2D>(decoded->width, decoded->height, std::move(decoded->rgba));
}

}  // namespace wrapple
