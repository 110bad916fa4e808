#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace wrapple {

// A picture made while the game runs rather than shipped with it (a downloaded icon): 8-bit
// RGBA pixels, rows from the top. Immutable once made, so renderers may keep their own copy
// of it under its id for as long as they like.
class Texture2D {
 public:
  // `rgba` holds width * height * 4 bytes.
  Texture2D(int width, int height, std::vector<std::uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Different for every texture made in this process.
  std::uint64_t id() const { return id_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t id_;
};

}  // namespace wrapple
