#include "engine/physics/mesh_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/mesh.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define WRAPPLE_MESH_TREE_SSE 1
#endif

namespace wrapple {

namespace {

constexpr int kLeafSize = 4;

Vector3 Min(Vector3 a, Vector3 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Max(Vector3 a, Vector3 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
float Axis(Vector3 v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

Bounds BoxOf(const std::vector<MeshTree::Triangle>& tris, int first, int count) {
  constexpr float kBig = std::numeric_limits<float>::max();
  Vector3 lo{kBig, kBig, kBig}, hi{-kBig, -kBig, -kBig};
  for (int i = first; i < first + count; ++i) {
    const auto& t = tris[static_cast<std::size_t>(i)];
    for (Vector3 p : {t.a, t.a + t.ab, t.a + t.ac}) {
      lo = Min(lo, p);
      hi = Max(hi, p);
    }
  }
  return Bounds::FromMinMax(lo, hi);
}

// The nearest-hit rule, shared by every walk: a facing triangle at t within reach replaces the
// hit unless it only ties with a lower-numbered one.
inline void Offer(const MeshTree::Triangle& tri, float t, float& best, bool& found,
                  MeshTree::Hit& hit) {
  if (t > best) return;
  if (found && t == best && tri.index > hit.triangle) return;
  best = t;
  found = true;
  hit.t = t;
  hit.triangle = tri.index;
  hit.normal = Vector3::Cross(tri.ab, tri.ac);
}

}  // namespace

// The ray as every test reads it.
struct MeshTree::Walk {
  Vector3 origin, direction;
  float o[3], d[3], inv[3];
  Walk(Vector3 origin_, Vector3 direction_)
      : origin(origin_),
        direction(direction_),
        o{origin_.x, origin_.y, origin_.z},
        d{direction_.x, direction_.y, direction_.z},
        inv{1.0f / direction_.x, 1.0f / direction_.y, 1.0f / direction_.z} {}
};

int MeshTree::Build(const Mesh& mesh) {
  triangles_.clear();
  nodes_.clear();
  bounds_ = {};
  int dropped = 0;
  const int vertexCount = static_cast<int>(mesh.vertices.size());
  for (int k = 0; k < mesh.triangleCount(); ++k) {
    int i0 = mesh.triangles[3 * k], i1 = mesh.triangles[3 * k + 1], i2 = mesh.triangles[3 * k + 2];
    if (std::min({i0, i1, i2}) < 0 || std::max({i0, i1, i2}) >= vertexCount) {
      ++dropped;
      continue;
    }
    Vector3 a = mesh.vertices[i0], b = mesh.vertices[i1], c = mesh.vertices[i2];
    if (Vector3::Cross(b - a, c - a).sqrMagnitude() == 0) continue;  // no face to hit
    triangles_.push_back({a, b - a, c - a, k});
  }
  if (!triangles_.empty()) {
    nodes_.reserve(2 * triangles_.size() / kLeafSize + 1);
    BuildNode(0, static_cast<int>(triangles_.size()));
  }
  Pack();
  return dropped;
}

int MeshTree::BuildNode(int first, int count) {
  int self = static_cast<int>(nodes_.size());
  Node node;
  Bounds box = BoxOf(triangles_, first, count);
  Vector3 lo = box.min(), hi = box.max();
  node.lo[0] = lo.x, node.lo[1] = lo.y, node.lo[2] = lo.z;
  node.hi[0] = hi.x, node.hi[1] = hi.y, node.hi[2] = hi.z;
  node.first = first;
  node.count = count;
  nodes_.push_back(node);
  if (self == 0) bounds_ = box;
  if (count <= kLeafSize) return self;
  // Split at the median centre along the box's longest side.
  Vector3 size = box.size();
  int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
  auto centre = [axis](const Triangle& t) { return Axis(t.a * 3.0f + t.ab + t.ac, axis); };
  auto begin = triangles_.begin() + first;
  std::nth_element(begin, begin + count / 2, begin + count,
                   [&](const Triangle& l, const Triangle& r) { return centre(l) < centre(r); });
  BuildNode(first, count / 2);
  int second = BuildNode(first + count / 2, count - count / 2);
  nodes_[static_cast<std::size_t>(self)].first = second;
  nodes_[static_cast<std::size_t>(self)].count = 0;
  return self;
}

void MeshTree::Pack() {
  packed_.assign(nodes_.size(), -1);
  pairs_.clear();
  blocks_.clear();
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    if (n.count > 0) {
      Block b{};  // zero edges: the unused lanes face nowhere
      for (int k = 0; k < n.count; ++k) {
        const Triangle& t = triangles_[static_cast<std::size_t>(n.first + k)];
        const Vector3* v[3] = {&t.a, &t.ab, &t.ac};
        float(*dst[3])[4] = {b.a, b.ab, b.ac};
        for (int j = 0; j < 3; ++j) {
          dst[j][0][k] = v[j]->x;
          dst[j][1][k] = v[j]->y;
          dst[j][2][k] = v[j]->z;
        }
        b.index[k] = t.index;
      }
      packed_[i] = static_cast<int>(blocks_.size());
      blocks_.push_back(b);
      continue;
    }
    const int children[2] = {static_cast<int>(i) + 1, n.first};
    Pair p{};
    for (int c = 0; c < 2; ++c) {
      const Node& child = nodes_[static_cast<std::size_t>(children[c])];
      p.lo[2 * c] = child.lo[0];
      p.lo[2 * c + 1] = child.lo[1];
      p.hi[2 * c] = child.hi[0];
      p.hi[2 * c + 1] = child.hi[1];
      p.z[c] = child.lo[2];
      p.z[2 + c] = -child.hi[2];
      p.child[c] = children[c];
    }
    packed_[i] = static_cast<int>(pairs_.size());
    pairs_.push_back(p);
  }
}

// Bounds::IntersectRay on a node's box, step for step.
bool MeshTree::Meets(const Node& n, const Walk& w, float reach) const {
  return Bounds::RayMeetsSlabs(w.o, w.d, w.inv, n.lo, n.hi, reach);
}

// Depth first, the first child before the second, each node met only while its box lies
// within the best hit so far; `testLeaf(node, best, found, hit)` tests a leaf's triangles.
template <class TestLeafFn>
bool MeshTree::WalkNodes(const Walk& w, float maxT, Hit& hit, TestLeafFn&& testLeaf) const {
  float best = maxT;
  bool found = false;
  int stack[64];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = nodes_[static_cast<std::size_t>(stack[--top])];
    if (!Meets(node, w, best)) continue;
    if (node.count == 0) {
      int self = static_cast<int>(&node - nodes_.data());
      stack[top++] = node.first;
      stack[top++] = self + 1;
      continue;
    }
    testLeaf(node, best, found, hit);
  }
  return found;
}

bool MeshTree::RaycastPlain(Vector3 origin, Vector3 direction, float maxT, Hit& hit) const {
  if (nodes_.empty()) return false;
  return WalkNodes(Walk(origin, direction), maxT, hit,
                   [&](const Node& node, float& best, bool& found, Hit& nearest) {
                     for (int i = node.first; i < node.first + node.count; ++i) {
                       const Triangle& tri = triangles_[static_cast<std::size_t>(i)];
                       // Only faces turned towards the ray count: their normal (ab x ac) opposes
                       // it, which makes det positive.
                       Vector3 p = Vector3::Cross(direction, tri.ac);
                       float det = Vector3::Dot(tri.ab, p);
                       if (!(det > 0)) continue;
                       Vector3 s = origin - tri.a;
                       float u = Vector3::Dot(s, p);
                       if (u < 0 || u > det) continue;
                       Vector3 q = Vector3::Cross(s, tri.ab);
                       float v = Vector3::Dot(direction, q);
                       if (v < 0 || u + v > det) continue;
                       float t = Vector3::Dot(tri.ac, q) / det;
                       if (t < 0) continue;
                       Offer(tri, t, best, found, nearest);
                     }
                   });
}

#if WRAPPLE_MESH_TREE_SSE

void MeshTree::TestLeaf(const Node& n, const Walk& w, float& best, bool& found, Hit& hit) const {
  // The plain walk's per-triangle arithmetic in each lane, in the same order, so every lane
  // rounds as the scalar code does; only the nearest-hit rule runs triangle by triangle.
  const Block& b = blocks_[static_cast<std::size_t>(packed_[&n - nodes_.data()])];
  const __m128 dx = _mm_set1_ps(w.d[0]), dy = _mm_set1_ps(w.d[1]), dz = _mm_set1_ps(w.d[2]);
  const __m128 abx = _mm_load_ps(b.ab[0]), aby = _mm_load_ps(b.ab[1]), abz = _mm_load_ps(b.ab[2]);
  const __m128 acx = _mm_load_ps(b.ac[0]), acy = _mm_load_ps(b.ac[1]), acz = _mm_load_ps(b.ac[2]);
  const __m128 px = _mm_sub_ps(_mm_mul_ps(dy, acz), _mm_mul_ps(dz, acy));
  const __m128 py = _mm_sub_ps(_mm_mul_ps(dz, acx), _mm_mul_ps(dx, acz));
  const __m128 pz = _mm_sub_ps(_mm_mul_ps(dx, acy), _mm_mul_ps(dy, acx));
  const __m128 det =
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(abx, px), _mm_mul_ps(aby, py)), _mm_mul_ps(abz, pz));
  const __m128 zero = _mm_setzero_ps();
  __m128 keep = _mm_cmpgt_ps(det, zero);
  if (_mm_movemask_ps(keep) == 0) return;
  const __m128 sx = _mm_sub_ps(_mm_set1_ps(w.o[0]), _mm_load_ps(b.a[0]));
  const __m128 sy = _mm_sub_ps(_mm_set1_ps(w.o[1]), _mm_load_ps(b.a[1]));
  const __m128 sz = _mm_sub_ps(_mm_set1_ps(w.o[2]), _mm_load_ps(b.a[2]));
  const __m128 u =
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(sx, px), _mm_mul_ps(sy, py)), _mm_mul_ps(sz, pz));
  const __m128 qx = _mm_sub_ps(_mm_mul_ps(sy, abz), _mm_mul_ps(sz, aby));
  const __m128 qy = _mm_sub_ps(_mm_mul_ps(sz, abx), _mm_mul_ps(sx, abz));
  const __m128 qz = _mm_sub_ps(_mm_mul_ps(sx, aby), _mm_mul_ps(sy, abx));
  const __m128 v =
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, qx), _mm_mul_ps(dy, qy)), _mm_mul_ps(dz, qz));
  const __m128 t = _mm_div_ps(
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(acx, qx), _mm_mul_ps(acy, qy)), _mm_mul_ps(acz, qz)), det);
  // Rejected as the scalar tests reject: u < 0, u > det, v < 0, u + v > det, t < 0 (a NaN
  // passes them all, there as here).
  __m128 reject = _mm_or_ps(_mm_cmplt_ps(u, zero), _mm_cmpgt_ps(u, det));
  reject = _mm_or_ps(reject, _mm_cmplt_ps(v, zero));
  reject = _mm_or_ps(reject, _mm_cmpgt_ps(_mm_add_ps(u, v), det));
  reject = _mm_or_ps(reject, _mm_cmplt_ps(t, zero));
  int lanes = _mm_movemask_ps(_mm_andnot_ps(reject, keep)) & ((1 << n.count) - 1);
  if (lanes == 0) return;
  alignas(16) float ts[4];
  _mm_store_ps(ts, t);
  for (int k = 0; lanes != 0; ++k, lanes >>= 1)
    if (lanes & 1)
      Offer(triangles_[static_cast<std::size_t>(n.first + k)], ts[k], best, found, hit);
}

bool MeshTree::RaycastFlat(const Walk& w, float maxT, Hit& hit) const {
  float best = maxT;
  bool found = false;
  // A node waits on the stack with the entry distance of its box: Meets(node, best) is that
  // distance <= best, for the best the node is popped with, once its other tests (which do not
  // depend on best) have passed. A node failing those is never pushed, as the plain walk would
  // pop it and pass over it.
  struct Entry {
    int node;
    float enter;
  };
  Entry stack[64];
  int top = 0;
  if (!Meets(nodes_[0], w, best)) return false;
  const __m128 o = _mm_setr_ps(w.o[0], w.o[1], w.o[0], w.o[1]);
  const __m128 inv = _mm_setr_ps(w.inv[0], w.inv[1], w.inv[0], w.inv[1]);
  const __m128 oz = _mm_setr_ps(w.o[2], w.o[2], -w.o[2], -w.o[2]);
  const __m128 zero = _mm_setzero_ps();
  int index = 0;
  for (;;) {
    const Node& node = nodes_[static_cast<std::size_t>(index)];
    if (node.count > 0) {
      TestLeaf(node, w, best, found, hit);
    } else {
      const Pair& p = pairs_[static_cast<std::size_t>(packed_[static_cast<std::size_t>(index)])];
      // Lanes: x and y of the first child, x and y of the second. The slab test in each, with
      // its swap, then lo = max(max(0, near x), near y) and the far sides, as Meets runs them.
      const __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(p.lo), o), inv);
      const __m128 t2 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(p.hi), o), inv);
      const __m128 swap = _mm_cmpgt_ps(t1, t2);
      const __m128 nearSide = _mm_or_ps(_mm_and_ps(swap, t2), _mm_andnot_ps(swap, t1));
      const __m128 farSide = _mm_or_ps(_mm_and_ps(swap, t1), _mm_andnot_ps(swap, t2));
      const __m128 enter = _mm_max_ps(_mm_shuffle_ps(nearSide, nearSide, _MM_SHUFFLE(2, 3, 0, 1)),
                                      _mm_max_ps(nearSide, zero));
      const __m128 out =
          _mm_or_ps(_mm_cmpgt_ps(enter, farSide),
                    _mm_cmpgt_ps(enter, _mm_shuffle_ps(farSide, farSide, _MM_SHUFFLE(2, 3, 0, 1))));
      // z runs parallel to the ray: the origin must lie between lo.z and hi.z.
      const int zOut = _mm_movemask_ps(_mm_cmplt_ps(oz, _mm_load_ps(p.z)));
      const int xyOut = _mm_movemask_ps(out);
      alignas(16) float enters[4];
      _mm_store_ps(enters, enter);
      // The second child goes on first, so the first is walked first, as in the plain walk.
      if (!((xyOut & 4) | (zOut & 10))) stack[top++] = {p.child[1], enters[2]};
      if (!((xyOut & 1) | (zOut & 5))) stack[top++] = {p.child[0], enters[0]};
    }
    for (;;) {
      if (top == 0) return found;
      const Entry& e = stack[--top];
      if (!(e.enter > best)) {
        index = e.node;
        break;
      }
    }
  }
}

bool MeshTree::Raycast(Vector3 origin, Vector3 direction, float maxT, Hit& hit) const {
  if (nodes_.empty()) return false;
  const Walk w(origin, direction);
  if (w.d[2] == 0 && w.d[0] != 0 && w.d[1] != 0) return RaycastFlat(w, maxT, hit);
  return WalkNodes(w, maxT, hit, [&](const Node& node, float& best, bool& found, Hit& nearest) {
    TestLeaf(node, w, best, found, nearest);
  });
}

#else

bool MeshTree::Raycast(Vector3 origin, Vector3 direction, float maxT, Hit& hit) const {
  return RaycastPlain(origin, direction, maxT, hit);
}

#endif

}  // namespace wrapple
