#pragma once

#include <string>

#include "engine/math.h"

namespace wrapple {

// How a renderer looks, shared between renderers (a level's plain and outlined box looks).
// The colour multiplies the renderer's own; an outline width above 0 draws the sprite's
// silhouette that much larger behind it, in the outline colour.
class Material {
 public:
  Material() = default;
  Material(std::string name_, Color color_) : name(std::move(name_)), color(color_) {}

  std::string name;
  Color color;
  Color outlineColor{1, 1, 1, 1};
  float outlineWidth = 0;  // world units
};

// Component-wise product: a tint applied over a colour.
constexpr Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace wrapple
