#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/texture_2d.h"

namespace wrapple {

enum class ImageFormat { Unknown, Png, Jpeg, Svg };

// How much a picture made from downloaded bytes may cost. Both limits are checked before any
// pixel is decoded: a small compressed file can declare a picture of gigabytes.
struct ImageLimits {
  std::size_t maxBytes = 2u * 1024u * 1024u;
  std::int64_t maxPixels = 1024 * 1024;  // width * height
  int svgSide = 512;                     // an SVG is drawn to fit a square this many pixels wide
};

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top
};

// Turns PNG, JPEG and SVG bytes into pixels. The engine has no image codecs of its own: the
// backend provides this (the desktop one with SDL2_image, in the window and headless alike).
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // nullopt, with `error` saying why, when the bytes do not decode. An SVG is drawn as large
  // as fits in `svgSide` x `svgSide` pixels, in its own proportions.
  virtual std::optional<DecodedImage> Decode(std::string_view bytes, ImageFormat format,
                                             int svgSide, std::string& error) const = 0;
};

// The format by the file's first bytes (an SVG by its markup), Unknown for anything else.
ImageFormat SniffImageFormat(std::string_view bytes);
// Width and height as a PNG's or a JPEG's header declares them, without decoding; nullopt when
// the header cannot be read or declares no size.
std::optional<std::pair<std::int64_t, std::int64_t>> ReadDeclaredSize(std::string_view bytes,
                                                                      ImageFormat format);

// A texture from the bytes of a downloaded picture, within `limits`; nullptr, with `error`
// saying why, when the bytes are not a picture we take (no decoder counts as that too).
std::shared_ptr<Texture2D> TextureFromBytes(const ImageDecoder* decoder, std::string_view bytes,
                                            const ImageLimits& limits, std::string& error);

}  // namespace wrapple
