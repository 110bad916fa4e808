#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/physics/bounds.h"

namespace wrapple {

struct Mesh;

// A mesh baked for ray casts: its triangles in a bounding-box tree, so that a ray visits a few
// dozen of a large mesh's triangles rather than all of them.
class MeshTree {
 public:
  struct Triangle {
    Vector3 a, ab, ac;  // first corner and the two edges from it
    int index;          // the triangle's number in the mesh
  };
  struct Hit {
    float t = 0;  // ray parameter: origin + t * direction
    int triangle = -1;
    Vector3 normal;  // (b - a) x (c - a), not unit length
  };

  // Returns the number of triangles left out for pointing at vertices that do not exist.
  int Build(const Mesh& mesh);
  bool empty() const { return triangles_.empty(); }
  const Bounds& bounds() const { return bounds_; }
  const std::vector<Triangle>& triangles() const { return triangles_; }

  // Nearest triangle facing the ray with 0 <= t <= maxT; `direction` need not be unit length.
  bool Raycast(Vector3 origin, Vector3 direction, float maxT, Hit& hit) const;

 private:
  struct Node {
    // The node's box as Bounds::IntersectRay derives its corners from centre and extents.
    float lo[3], hi[3];
    int first = 0;  // leaf: first triangle; inner: index of the second child
    int count = 0;  // triangles in a leaf, 0 for an inner node
  };
  int BuildNode(int first, int count);

  std::vector<Triangle> triangles_;
  std::vector<Node> nodes_;
  Bounds bounds_;
};

}  // namespace wrapple
