/*
 * Takes over the pixel buffer, draws an id from a process-wide atomic counter starting at 1, and
 * asserts that size and buffer agree.
 */
#include "engine/render/texture_2d.h"

#include <atomic>

#include "engine/check.h"

namespace wrapple {

namespace {
std::atomic<std::uint64_t> nextTextureId{1};
}

Texture2D::Texture2D(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)), id_(nextTextureId++) {
  WRAPPLE_ASSERT(width > 0 && height > 0, "a texture has at least one pixel");
  // Casting width first makes the whole product size_t rather than int; 2 by 3 pixels need 24
  // bytes.
  WRAPPLE_ASSERT(pixels_.size() == static_cast<std::size_t>(width) * height * 4,
                 "a texture's pixels are width * height RGBA quadruples");
}

}  // namespace wrapple
