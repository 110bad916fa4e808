/*
 * Stores boxes as leaves of a binary tree held in one vector, where nodes refer to each other by
 * index and an inner node's box encloses its two children. Add and Move pad the box and pass the
 * leaf to InsertLeaf, which takes one extra node as a parent; RemoveLeaf gives such a parent back.
 * Both then climb to the root, calling Balance and then Fit at each step, because boxes and
 * heights derive from the children. A leaf keeps its index through Move, so the id from Add holds
 * until Remove.
 */
#include "engine/physics/broad_phase.h"

#include <algorithm>
#include <cmath>

#include "engine/check.h"

namespace wrapple {

namespace {

Vector3 Min(Vector3 a, Vector3 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Max(Vector3 a, Vector3 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// Half the surface of the box lo..hi: the cost of a node, as the chance that a query meets it.
float Area(Vector3 lo, Vector3 hi) {
  Vector3 d = hi - lo;
  return d.x * d.y + d.y * d.z + d.z * d.x;
}

// The margin grows with the coordinates, so that it stays far above rounding anywhere.
float MarginFor(float value, float margin = BroadPhase::kMargin) {
  // At coordinate 1000 the default margin is 0.1 + 0.01 = 0.11, and the 1e-6 one that Add passes
  // becomes about 0.01, both far wider than the gap between floats there.
  return margin + 1e-5f * std::abs(value);
}

}  // namespace

int BroadPhase::Allocate() {
  if (free_ < 0) {
    // Growing may relocate the whole vector, so a Node reference taken before this call must not
    // be used after it.
    nodes_.emplace_back();
    return static_cast<int>(nodes_.size()) - 1;
  }
  int node = free_;
  free_ = nodes_[static_cast<std::size_t>(node)].parent;
  // The reset clears the old children and the height of -1, so the node starts out as a leaf.
  nodes_[static_cast<std::size_t>(node)] = Node{};
  return node;
}

void BroadPhase::Free(int node) {
  Node& n = nodes_[static_cast<std::size_t>(node)];
  n.parent = free_;
  n.height = -1;
  free_ = node;
}

int BroadPhase::Add(const Bounds& box, Collider* user) {
  int leaf = Allocate();
  Node& n = nodes_[static_cast<std::size_t>(leaf)];
  Vector3 lo = box.min(), hi = box.max();
  constexpr float kStill = 1e-6f;
  n.lo = {lo.x - MarginFor(lo.x, kStill), lo.y - MarginFor(lo.y, kStill),
          lo.z - MarginFor(lo.z, kStill)};
  n.hi = {hi.x + MarginFor(hi.x, kStill), hi.y + MarginFor(hi.y, kStill),
          hi.z + MarginFor(hi.z, kStill)};
  n.user = user;
  InsertLeaf(leaf);
  ++leaves_;
  return leaf;
}

void BroadPhase::Remove(int leaf) {
  WRAPPLE_ASSERT(leaf >= 0 && nodes_[static_cast<std::size_t>(leaf)].leaf(),
                 "BroadPhase::Remove: not a leaf of this tree");
  RemoveLeaf(leaf);
  Free(leaf);
  --leaves_;
}

void BroadPhase::Move(int leaf, const Bounds& box) {
  Node& n = nodes_[static_cast<std::size_t>(leaf)];
  Vector3 lo = box.min(), hi = box.max();
  if (n.lo.x <= lo.x && n.lo.y <= lo.y && n.lo.z <= lo.z && hi.x <= n.hi.x && hi.y <= n.hi.y &&
      hi.z <= n.hi.z)
    return;
  // RemoveLeaf puts nodes on the free list but never grows the vector, so `n` is still valid
  // below.
  RemoveLeaf(leaf);
  n.lo = {lo.x - MarginFor(lo.x), lo.y - MarginFor(lo.y), lo.z - MarginFor(lo.z)};
  n.hi = {hi.x + MarginFor(hi.x), hi.y + MarginFor(hi.y), hi.z + MarginFor(hi.z)};
  InsertLeaf(leaf);
}

// Needs an inner node whose children are already fitted; a leaf's child index of -1 would reach
// outside the vector.
void BroadPhase::Fit(int node) {
  Node& n = nodes_[static_cast<std::size_t>(node)];
  const Node& c1 = nodes_[static_cast<std::size_t>(n.child1)];
  const Node& c2 = nodes_[static_cast<std::size_t>(n.child2)];
  n.lo = Min(c1.lo, c2.lo);
  n.hi = Max(c1.hi, c2.hi);
  n.height = 1 + std::max(c1.height, c2.height);
}

void BroadPhase::InsertLeaf(int leaf) {
  if (root_ < 0) {
    root_ = leaf;
    nodes_[static_cast<std::size_t>(leaf)].parent = -1;
    return;
  }
  // Walk down to the sibling that makes the tree's surface grow least.
  const Vector3 lo = nodes_[static_cast<std::size_t>(leaf)].lo;
  const Vector3 hi = nodes_[static_cast<std::size_t>(leaf)].hi;
  int index = root_;
  while (!nodes_[static_cast<std::size_t>(index)].leaf()) {
    const Node& n = nodes_[static_cast<std::size_t>(index)];
    // Take a unit cube (area 3) and an equal leaf 9 units further along x: combined is 10 + 1 + 10
    // = 21, so pairing here costs 42 and inheritance is 36. Two leaf children that each fill the
    // cube would cost 21 + 36 = 57, so the walk stops here.
    float area = Area(n.lo, n.hi);
    float combined = Area(Min(n.lo, lo), Max(n.hi, hi));
    float cost = 2 * combined;                  // a new parent of this node and the leaf
    float inheritance = 2 * (combined - area);  // what every node below pays for growing
    auto descend = [&](int child) {
      const Node& c = nodes_[static_cast<std::size_t>(child)];
      float grown = Area(Min(c.lo, lo), Max(c.hi, hi));
      // A leaf child would need a new parent of the grown size; an inner child is charged for its
      // own growth alone, leaving out the parent made further down.
      return c.leaf() ? grown + inheritance : grown - Area(c.lo, c.hi) + inheritance;
    };
    float cost1 = descend(n.child1), cost2 = descend(n.child2);
    if (cost < cost1 && cost < cost2) break;
    index = cost1 < cost2 ? n.child1 : n.child2;
  }
  int sibling = index;
  int oldParent = nodes_[static_cast<std::size_t>(sibling)].parent;
  // Allocate may move the vector, so only indices are carried past this point.
  int parent = Allocate();
  {
    Node& p = nodes_[static_cast<std::size_t>(parent)];
    p.parent = oldParent;
    p.child1 = sibling;
    p.child2 = leaf;
  }
  Fit(parent);
  nodes_[static_cast<std::size_t>(sibling)].parent = parent;
  nodes_[static_cast<std::size_t>(leaf)].parent = parent;
  if (oldParent < 0) {
    root_ = parent;
  } else {
    Node& op = nodes_[static_cast<std::size_t>(oldParent)];
    (op.child1 == sibling ? op.child1 : op.child2) = parent;
  }
  // Refit and rebalance up to the root.
  for (int i = nodes_[static_cast<std::size_t>(leaf)].parent; i >= 0;
       i = nodes_[static_cast<std::size_t>(i)].parent) {
    // The climb goes from the bottom up, so the heights Balance reads below `i` are already right.
    // It may put another node in the place of `i`, and the climb goes on from that one.
    i = Balance(i);
    Fit(i);
  }
}

// Unlinks the leaf without freeing it, so that Move can insert it again under the same index;
// Remove frees it afterwards.
void BroadPhase::RemoveLeaf(int leaf) {
  if (leaf == root_) {
    root_ = -1;
    return;
  }
  int parent = nodes_[static_cast<std::size_t>(leaf)].parent;
  const Node& p = nodes_[static_cast<std::size_t>(parent)];
  // The links are read before Free, which overwrites the parent field with the free list's next
  // node.
  int grandParent = p.parent;
  int sibling = p.child1 == leaf ? p.child2 : p.child1;
  if (grandParent < 0) {
    root_ = sibling;
    nodes_[static_cast<std::size_t>(sibling)].parent = -1;
    Free(parent);
    return;
  }
  Node& g = nodes_[static_cast<std::size_t>(grandParent)];
  (g.child1 == parent ? g.child1 : g.child2) = sibling;
  nodes_[static_cast<std::size_t>(sibling)].parent = grandParent;
  Free(parent);
  for (int i = grandParent; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent) {
    i = Balance(i);
    Fit(i);
  }
}

// Turns the subtree at `a` when one side is two or more levels taller; returns its new root.
int BroadPhase::Balance(int a) {
  Node& A = nodes_[static_cast<std::size_t>(a)];
  if (A.leaf() || A.height < 2) return a;
  int b = A.child1, c = A.child2;
  int balance =
      nodes_[static_cast<std::size_t>(c)].height - nodes_[static_cast<std::size_t>(b)].height;
  if (balance > 1 || balance < -1) {
    // Lift the taller child `up` above `a`; its taller grandchild stays under it.
    int up = balance > 1 ? c : b;
    // A difference of two or more means `up` has at least height 2, so it is an inner node and
    // both its children exist.
    Node& U = nodes_[static_cast<std::size_t>(up)];
    int f = U.child1, g = U.child2;
    U.child1 = a;
    U.parent = A.parent;
    A.parent = up;
    if (U.parent < 0) {
      root_ = up;
    } else {
      Node& P = nodes_[static_cast<std::size_t>(U.parent)];
      (P.child1 == a ? P.child1 : P.child2) = up;
    }
    // Say b has height 0 and c height 2, with f at 1 and g at 0: c is lifted, keeps f and gives g
    // to `a`. Then `a` has height 1 and c height 2, where the subtree was 3 tall. On equal heights
    // g stays.
    bool fTaller =
        nodes_[static_cast<std::size_t>(f)].height > nodes_[static_cast<std::size_t>(g)].height;
    int tall = fTaller ? f : g, low = fTaller ? g : f;
    U.child2 = tall;
    (balance > 1 ? A.child2 : A.child1) = low;
    nodes_[static_cast<std::size_t>(low)].parent = a;
    // `a` is now a child of `up`, so its box and height must be right before `up` is fitted from
    // them.
    Fit(a);
    Fit(up);
    return up;
  }
  return a;
}

}  // namespace wrapple
