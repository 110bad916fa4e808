#pragma once

#include <cstdint>
#include <vector>

#include "engine/check.h"
#include "engine/math.h"

namespace wrapple {

struct Mesh;

// A mesh's triangles in a tree of boxes, for searches that must find exactly what testing every
// triangle in turn finds, and its triangles' shared edges. A search names planes and what its
// own per-triangle test rejects by them; the tree passes over a box only when every corner of
// every triangle in it is, with room to spare for rounding, rejected that way, so that the
// search then tests the rest exactly as before. Built once per mesh (Mesh::Index()).
class MeshIndex {
 public:
  // A side test as the caller makes it: dot(normal, p) + distance > 0 is the positive side.
  struct Plane {
    Vector3 normal;
    float distance = 0;
  };
  // What the caller's test rejects a triangle for.
  enum class Reject {
    kOneSide,      // all three corners on the same side of the plane
    kNotPositive,  // no corner on the positive side
  };
  struct Rule {
    Plane plane;
    Reject reject;
  };

  explicit MeshIndex(const Mesh& mesh);

  // False when a triangle names a vertex the mesh lacks, or a corner is not finite or lies too
  // far out for the rounding margins: such a mesh is searched triangle by triangle.
  bool usable() const { return usable_; }
  int triangleCount() const { return triangleCount_; }

  // Calls visit(triangle) for every triangle the rules may let through, in no particular order.
  template <class F>
  void ForEach(const Rule* rules, int ruleCount, F&& visit) const;

  // The triangles with an edge whose ends both lie within sqrt(sqrSame) of the ends of side
  // `side` (0: corners 0-1, 1: corners 1-2, 2: corners 2-0) of `triangle`, either way round;
  // ascending. Each entry is triangle * 3 + its side. Measured with the tolerance the first
  // call gives; false when the mesh shares so many edges that the list would not pay.
  bool SharedEdges(float sqrSame, int triangle, int side, const int** begin, const int** end) const;

 private:
  struct Node {
    Vector3 lo, hi;
    int first = 0;  // leaf: first entry of order_; inner: index of the second child
    int count = 0;  // triangles in a leaf; 0 for an inner node
  };
  int Build(int first, int count, int depth);
  bool Passes(const Node& node, const Rule* rules, int ruleCount) const;
  void BuildEdges(float sqrSame) const;

  const Mesh& mesh_;
  bool usable_ = false;
  int triangleCount_ = 0;
  std::vector<int> order_;  // triangle numbers, leaves' runs
  std::vector<Vector3> centres_;
  std::vector<Node> nodes_;
  int depth_ = 0;

  mutable bool edgesBuilt_ = false;
  mutable bool edgesUsable_ = false;
  mutable float edgesTolerance_ = 0;
  mutable std::vector<int> edgeStart_;  // per triangle side, into edgeList_
  mutable std::vector<int> edgeList_;
};

template <class F>
void MeshIndex::ForEach(const Rule* rules, int ruleCount, F&& visit) const {
  if (nodes_.empty()) return;
  // The walk holds at most one node per level and one more; 40 levels of best splits and then
  // halves of at most 2^31 triangles stay well inside.
  int stack[128];
  WRAPPLE_ASSERT(depth_ < 126, "MeshIndex: tree deeper than its walk can hold");
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = nodes_[static_cast<std::size_t>(stack[--top])];
    if (!Passes(node, rules, ruleCount)) continue;
    if (node.count > 0) {
      for (int i = node.first; i < node.first + node.count; ++i)
        visit(order_[static_cast<std::size_t>(i)]);
      continue;
    }
    int self = static_cast<int>(&node - nodes_.data());
    stack[top++] = node.first;
    stack[top++] = self + 1;
  }
}

}  // namespace wrapple
