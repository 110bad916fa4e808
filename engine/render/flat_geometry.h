#pragma once

#include <vector>

#include "engine/math.h"

namespace wrapple {

// Triangles in the world's xy plane, ready to be drawn in one colour: three indices into
// `points` per triangle.
struct FlatGeometry {
  std::vector<Vector2> points;
  std::vector<int> indices;

  bool empty() const { return indices.empty(); }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  // Whether p lies inside (or on the edge of) any triangle.
  bool Covers(Vector2 p) const;
};

}  // namespace wrapple
