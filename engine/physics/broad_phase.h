#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/physics/bounds.h"

namespace wrapple {

class Collider;

// A dynamic bounding-volume tree over boxes: a leaf that has moved holds a box a little larger
// than what it stands for (`kMargin` units, more for large coordinates), so that small moves
// change nothing and a move out of it costs one removal and one insertion; one that has not
// moved yet (most of a level stands still) holds its box with only the room rounding needs;
// inserting picks the sibling that grows the tree's surface least and rotations keep it balanced.
// Queries are conservative: every leaf whose true box meets the query is reported (with some that
// only come near), and callers run their exact tests on what it reports.
class BroadPhase {
 public:
  static constexpr float kMargin = 0.1f;

  // A new leaf around `box`; returns its id. `user` is what the queries hand back.
  int Add(const Bounds& box, Collider* user);
  void Remove(int leaf);
  // The leaf's thing now fills `box`; the tree changes only when `box` leaves the fat box.
  void Move(int leaf, const Bounds& box);
  Collider* user(int leaf) const { return nodes_[static_cast<std::size_t>(leaf)].user; }
  int leafCount() const { return leaves_; }
  int height() const { return root_ < 0 ? 0 : nodes_[static_cast<std::size_t>(root_)].height; }

  // Calls `visit(user)` for every leaf whose fat box the segment origin + t * direction,
  // 0 <= t <= maxDistance, meets (any maxDistance, infinity too). `inverse` holds 1 / direction.
  template <class F>
  void QueryRay(Vector3 origin, Vector3 direction, Vector3 inverse, float maxDistance,
                F&& visit) const;
  // Calls `visit(user)` for every leaf whose fat box overlaps `box` in x and y (z is not looked
  // at: contacts happen in the z = 0 plane).
  template <class F>
  void QueryOverlapXY(const Bounds& box, F&& visit) const;

 private:
  struct Node {
    Vector3 lo, hi;
    int parent = -1;
    int child1 = -1;  // -1 for a leaf
    int child2 = -1;
    int height = 0;  // 0 for a leaf, -1 while on the free list
    Collider* user = nullptr;
    bool leaf() const { return child1 < 0; }
  };

  int Allocate();
  void Free(int node);
  void InsertLeaf(int leaf);
  void RemoveLeaf(int leaf);
  int Balance(int node);
  void Fit(int node);
  static bool SlabHit(const Node& n, const float* origin, const float* direction,
                      const float* inverse, float maxDistance);

  std::vector<Node> nodes_;
  int root_ = -1;
  int free_ = -1;  // first node of the free list, linked through `parent`
  int leaves_ = 0;
  mutable std::vector<int> stack_;  // the queries' walk, kept so that a query allocates nothing
};

template <class F>
void BroadPhase::QueryRay(Vector3 origin, Vector3 direction, Vector3 inverse, float maxDistance,
                          F&& visit) const {
  if (root_ < 0) return;
  // A balanced tree is shallow; the walk needs at most one entry per level and one more.
  int local[64];
  const bool deep = height() >= 62;
  int* stack = local;
  if (deep) stack_.resize(static_cast<std::size_t>(height()) + 2), stack = stack_.data();
  int top = 0;
  stack[top++] = root_;
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  const float inv[3] = {inverse.x, inverse.y, inverse.z};
  while (top > 0) {
    const Node& n = nodes_[static_cast<std::size_t>(stack[--top])];
    if (!SlabHit(n, o, d, inv, maxDistance)) continue;
    if (n.leaf()) {
      visit(n.user);
      continue;
    }
    stack[top++] = n.child1;
    stack[top++] = n.child2;
  }
}

inline bool BroadPhase::SlabHit(const Node& n, const float* o, const float* d, const float* inv,
                                float maxDistance) {
  // The same slab test as Bounds::IntersectRay, on the node's box: a box that holds a smaller
  // one passes whenever the smaller one does.
  float lo = 0, hi = maxDistance;
  const float a[3] = {n.lo.x, n.lo.y, n.lo.z};
  const float b[3] = {n.hi.x, n.hi.y, n.hi.z};
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (o[i] < a[i] || o[i] > b[i]) return false;
      continue;
    }
    float t1 = (a[i] - o[i]) * inv[i], t2 = (b[i] - o[i]) * inv[i];
    if (t1 > t2) std::swap(t1, t2);
    lo = std::max(lo, t1);
    hi = std::min(hi, t2);
    if (lo > hi) return false;
  }
  return true;
}

template <class F>
void BroadPhase::QueryOverlapXY(const Bounds& box, F&& visit) const {
  if (root_ < 0) return;
  Vector3 lo = box.min(), hi = box.max();
  stack_.clear();
  stack_.push_back(root_);
  while (!stack_.empty()) {
    const Node& n = nodes_[static_cast<std::size_t>(stack_.back())];
    stack_.pop_back();
    if (n.lo.x > hi.x || n.hi.x < lo.x || n.lo.y > hi.y || n.hi.y < lo.y) continue;
    if (n.leaf()) {
      visit(n.user);
      continue;
    }
    stack_.push_back(n.child1);
    stack_.push_back(n.child2);
  }
}

}  // namespace wrapple
