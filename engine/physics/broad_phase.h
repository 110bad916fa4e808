#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/physics/bounds.h"

namespace wrapple {

class Collider;

// A dynamic bounding-volume tree over boxes: each leaf holds a box a little larger than what it
// stands for (`kMargin` units, more for large coordinates), so that small moves change nothing
// and a move out of it costs one removal and one insertion; inserting picks the sibling that
// grows the tree's surface least and rotations keep it balanced. Queries are conservative: every
// leaf whose true box meets the query is reported (with some that only come near), and callers
// run their exact tests on what it reports.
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
  static bool SlabHit(const Node& n, Vector3 origin, Vector3 direction, Vector3 inverse,
                      float maxDistance);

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
  stack_.clear();
  stack_.push_back(root_);
  while (!stack_.empty()) {
    const Node& n = nodes_[static_cast<std::size_t>(stack_.back())];
    stack_.pop_back();
    if (!SlabHit(n, origin, direction, inverse, maxDistance)) continue;
    if (n.leaf()) {
      visit(n.user);
      continue;
    }
    stack_.push_back(n.child1);
    stack_.push_back(n.child2);
  }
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
