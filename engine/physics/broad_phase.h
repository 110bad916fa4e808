#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/physics/bounds.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
                F&& visit) const {
    AnyRay(origin, direction, inverse, maxDistance, [&visit](Collider* c) {
      visit(c);
      return false;
    });
  }
  // The same walk, ended by the first leaf for which `found(user)` is true; whether there was one.
  template <class F>
  bool AnyRay(Vector3 origin, Vector3 direction, Vector3 inverse, float maxDistance,
              F&& found) const;
  // Calls `visit(user)` for every leaf whose fat box overlaps `box` in x and y (z is not looked
  // at: contacts happen in the z = 0 plane).
  template <class F>
  void QueryOverlapXY(const Bounds& box, F&& visit) const;

 private:
  struct Node {
    // Each corner padded with a zero, so that the ray test loads it as four lanes.
    Vector3 lo;
    float loPad = 0;
    Vector3 hi;
    float hiPad = 0;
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
  struct RaySlabs;  // a ray cast's test of a node's box

  std::vector<Node> nodes_;
  int root_ = -1;
  int free_ = -1;  // first node of the free list, linked through `parent`
  int leaves_ = 0;
  mutable std::vector<int> stack_;  // the queries' walk, kept so that a query allocates nothing
};

#if defined(__SSE2__)

// The slab test of Bounds::IntersectRay on the three axes at once. It passes every box the
// scalar test passes and may pass a few more: an axis the ray runs along (or so nearly that
// 1 / direction overflows) is left out rather than tested for the origin lying between the
// box's faces. The world's exact tests follow either way.
struct BroadPhase::RaySlabs {
  __m128 origin, inverse, reach, use;
  RaySlabs(Vector3 o, Vector3 d, Vector3 inv, float maxDistance)
      : origin(_mm_setr_ps(o.x, o.y, o.z, 0)),
        inverse(_mm_setr_ps(inv.x, inv.y, inv.z, 0)),
        reach(_mm_set1_ps(maxDistance)),
        use(_mm_castsi128_ps(
            _mm_setr_epi32(Used(d.x, inv.x), Used(d.y, inv.y), Used(d.z, inv.z), 0))) {}
  static int Used(float d, float inv) { return d != 0 && std::isfinite(inv) ? -1 : 0; }
  bool Meets(const Node& n) const {
    const __m128 lo = _mm_loadu_ps(&n.lo.x), hi = _mm_loadu_ps(&n.hi.x);
    const __m128 t1 = _mm_mul_ps(_mm_sub_ps(lo, origin), inverse);
    const __m128 t2 = _mm_mul_ps(_mm_sub_ps(hi, origin), inverse);
    const __m128 infinity = _mm_set1_ps(std::numeric_limits<float>::infinity());
    // Lanes left out enter at 0 and never leave; the fourth is the segment's own start.
    __m128 enter = _mm_and_ps(use, _mm_min_ps(t1, t2));
    __m128 leave = _mm_or_ps(_mm_and_ps(use, _mm_max_ps(t1, t2)), _mm_andnot_ps(use, infinity));
    enter = _mm_max_ps(enter, _mm_shuffle_ps(enter, enter, _MM_SHUFFLE(1, 0, 3, 2)));
    enter = _mm_max_ps(enter, _mm_shuffle_ps(enter, enter, _MM_SHUFFLE(2, 3, 0, 1)));
    leave = _mm_min_ps(leave, _mm_shuffle_ps(leave, leave, _MM_SHUFFLE(1, 0, 3, 2)));
    leave = _mm_min_ps(leave, _mm_shuffle_ps(leave, leave, _MM_SHUFFLE(2, 3, 0, 1)));
    leave = _mm_min_ps(leave, reach);
    return !_mm_comigt_ss(enter, leave);
  }
};

#else

struct BroadPhase::RaySlabs {
  float o[3], d[3], inv[3], reach;
  RaySlabs(Vector3 origin, Vector3 direction, Vector3 inverse, float maxDistance)
      : o{origin.x, origin.y, origin.z},
        d{direction.x, direction.y, direction.z},
        inv{inverse.x, inverse.y, inverse.z},
        reach(maxDistance) {}
  // The same slab test as Bounds::IntersectRay, on the node's box: a box that holds a smaller
  // one passes whenever the smaller one does.
  bool Meets(const Node& n) const {
    const float a[3] = {n.lo.x, n.lo.y, n.lo.z};
    const float b[3] = {n.hi.x, n.hi.y, n.hi.z};
    return Bounds::RayMeetsSlabs(o, d, inv, a, b, reach);
  }
};

#endif

template <class F>
bool BroadPhase::AnyRay(Vector3 origin, Vector3 direction, Vector3 inverse, float maxDistance,
                        F&& found) const {
  if (root_ < 0) return false;
  // A balanced tree is shallow; the walk needs at most one entry per level and one more.
  int local[64];
  const bool deep = height() >= 62;
  int* stack = local;
  if (deep) stack_.resize(static_cast<std::size_t>(height()) + 2), stack = stack_.data();
  int top = 0;
  stack[top++] = root_;
  const RaySlabs ray(origin, direction, inverse, maxDistance);
  while (top > 0) {
    const Node& n = nodes_[static_cast<std::size_t>(stack[--top])];
    if (!ray.Meets(n)) continue;
    if (n.leaf()) {
      if (found(n.user)) return true;
      continue;
    }
    stack[top++] = n.child1;
    stack[top++] = n.child2;
  }
  return false;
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
