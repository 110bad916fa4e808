#pragma once

#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace wrapple {

// Triangle mesh in local coordinates: three vertex indices per triangle. Triangles face outward:
// (b - a) x (c - a) points out of the solid.
struct Mesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

  // Solids for the z = 0 play plane: prisms from z -0.5 to +0.5, each face with its own
  // vertices so that faces stay flat when drawn.
  static std::shared_ptr<Mesh> Box(Vector2 size = {1, 1});
  // A regular polygon of `segments` corners (at least 3) standing in for a circle.
  static std::shared_ptr<Mesh> Circle(float radius = 0.5f, int segments = 24);
  // Any simple polygon, clockwise or counter-clockwise. A polygon that cannot be triangulated
  // (fewer than three distinct corners, no area, crossing edges) gives an empty mesh and a
  // warning.
  static std::shared_ptr<Mesh> ExtrudedPolygon(const std::vector<Vector2>& outline);
};

// Holds the mesh an object is drawn and hit-tested with; filters may share one mesh.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace wrapple
