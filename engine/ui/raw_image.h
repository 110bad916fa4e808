#pragma once

#include <memory>

#include "engine/render/texture_2d.h"
#include "engine/ui/graphic.h"

namespace wrapple {

// A UI picture made while the game runs (a downloaded icon), stretched over its rect and
// multiplied by its colour. Without a texture it is a plain rectangle of its colour.
class RawImage : public Graphic {
 public:
  std::shared_ptr<const Texture2D> texture;
};

}  // namespace wrapple
