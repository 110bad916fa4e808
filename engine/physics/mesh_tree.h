#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/physics/bounds.h"

namespace wrapple {

struct Mesh;

// A mesh baked for ray casts: its triangles in a bounding-box tree, so that a ray visits a few
// dozen of a large mesh's triangles rather than all of them.
//
// Which triangle a ray meets first can hang on a rounding: a ray through a corner meets several
// triangles at one distance, and a corner lies on the faces of the boxes around it. So the tree,
// the order of its walk and each test are fixed, and Raycast gives what RaycastPlain gives, bit
// for bit; it only computes the same tests faster: a leaf's triangles side by side, four to a
// vector, and for a ray in the z = 0 plane (every ray the game casts) both children of a node at
// once, split into what depends on the ray alone and the one compare with the nearest hit so far.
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
  // Equal distances keep the lower triangle number.
  bool Raycast(Vector3 origin, Vector3 direction, float maxT, Hit& hit) const;
  // The same, one node and one triangle at a time: what Raycast must agree with.
  bool RaycastPlain(Vector3 origin, Vector3 direction, float maxT, Hit& hit) const;

 private:
  struct Node {
    // The node's box as Bounds::IntersectRay derives its corners from centre and extents.
    float lo[3], hi[3];
    int first = 0;  // leaf: first triangle; inner: index of the second child
    int count = 0;  // triangles in a leaf, 0 for an inner node
  };
  // An inner node's two children as a ray in the z = 0 plane tests them.
  struct Pair {
    alignas(16) float lo[4];  // first child's lo.x, lo.y, then the second's
    alignas(16) float hi[4];
    alignas(16) float z[4];  // lo.z of both, then -hi.z of both
    int child[2];
  };
  // A leaf's triangles, one to a lane; unused lanes hold no face.
  struct Block {
    alignas(16) float a[3][4];
    alignas(16) float ab[3][4];
    alignas(16) float ac[3][4];
    int index[4];
  };
  struct Walk;

  int BuildNode(int first, int count);
  void Pack();
  bool Meets(const Node& n, const Walk& w, float reach) const;
  template <class TestLeafFn>
  bool WalkNodes(const Walk& w, float maxT, Hit& hit, TestLeafFn&& testLeaf) const;
  void TestLeaf(const Node& n, const Walk& w, float& best, bool& found, Hit& hit) const;
  bool RaycastFlat(const Walk& w, float maxT, Hit& hit) const;

  std::vector<Triangle> triangles_;
  std::vector<Node> nodes_;
  std::vector<int> packed_;  // by node: its Pair (inner) or Block (leaf)
  std::vector<Pair> pairs_;
  std::vector<Block> blocks_;
  Bounds bounds_;
};

}  // namespace wrapple
