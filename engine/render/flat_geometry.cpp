/*
 * Tests a point against a triangle list by checking which side of each edge it falls on.
 */
#include "engine/render/flat_geometry.h"

namespace wrapple {

namespace {
float Cross(Vector2 a, Vector2 b, Vector2 p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}
}  // namespace

bool FlatGeometry::Covers(Vector2 p) const {
  constexpr float kEdge = 1e-6f;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vector2 a = points[indices[i]], b = points[indices[i + 1]], c = points[indices[i + 2]];
    if (Cross(a, b, c) == 0) continue;  // no area, covers nothing
    float d0 = Cross(a, b, p), d1 = Cross(b, c, p), d2 = Cross(c, a, p);
    // Mixed signs put p outside. Asking only that the signs agree accepts either winding, and
    // values within kEdge of zero count as on the edge.
    bool hasNeg = d0 < -kEdge || d1 < -kEdge || d2 < -kEdge;
    bool hasPos = d0 > kEdge || d1 > kEdge || d2 > kEdge;
    if (!(hasNeg && hasPos)) return true;
  }
  return false;
}

}  // namespace wrapple
