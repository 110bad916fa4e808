#pragma once

#include <array>
#include <string>

#include "engine/math.h"
#include "engine/render/renderer.h"

namespace wrapple {

// A sprite's rectangle placed in the world, corner by corner: bottom-left, bottom-right,
// top-right, top-left of the unflipped sprite. uv has (0, 0) at the picture's top-left.
struct SpriteQuad {
  std::array<Vector3, 4> corners;
  std::array<Vector2, 4> uv;
};

// A picture in the world: `sprite` is its content path (an SVG under content/art/...), drawn
// `size` world units large at scale 1 around the object's position. A negative scale mirrors it
// just as flipX / flipY do; both together cancel out.
class SpriteRenderer : public Renderer {
 public:
  std::string sprite;
  Color color;
  bool flipX = false;
  bool flipY = false;
  Vector2 size{1, 1};

  SpriteQuad WorldQuad() const;
  // The renderer's colour under its material's.
  Color drawColor() const { return Multiply(color, materialColor()); }
};

}  // namespace wrapple
