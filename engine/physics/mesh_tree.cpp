#include "engine/physics/mesh_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/mesh.h"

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

}  // namespace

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

bool MeshTree::Raycast(Vector3 origin, Vector3 direction, float maxT, Hit& hit) const {
  if (nodes_.empty()) return false;
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  const float inv[3] = {1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z};
  // Bounds::IntersectRay on a node's box, step for step, so that the walk passes over exactly
  // the nodes it always did.
  auto meets = [&](const Node& n, float reach) {
    float lo = 0, hi = reach;
    for (int i = 0; i < 3; ++i) {
      if (d[i] == 0) {
        if (o[i] < n.lo[i] || o[i] > n.hi[i]) return false;
        continue;
      }
      float t1 = (n.lo[i] - o[i]) * inv[i], t2 = (n.hi[i] - o[i]) * inv[i];
      if (t1 > t2) std::swap(t1, t2);
      lo = std::max(lo, t1);
      hi = std::min(hi, t2);
      if (lo > hi) return false;
    }
    return true;
  };
  float best = maxT;
  bool found = false;
  int stack[64];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = nodes_[static_cast<std::size_t>(stack[--top])];
    if (!meets(node, best)) continue;
    if (node.count == 0) {
      int self = static_cast<int>(&node - nodes_.data());
      stack[top++] = node.first;
      stack[top++] = self + 1;
      continue;
    }
    for (int i = node.first; i < node.first + node.count; ++i) {
      const Triangle& tri = triangles_[static_cast<std::size_t>(i)];
      // Only faces turned towards the ray count: their normal (ab x ac) opposes it, which
      // makes det positive.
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
      if (t < 0 || t > best) continue;
      // Equal distances keep the lower triangle number, whatever order the tree visits.
      if (found && t == best && tri.index > hit.triangle) continue;
      best = t;
      found = true;
      hit.t = t;
      hit.triangle = tri.index;
      hit.normal = Vector3::Cross(tri.ab, tri.ac);
    }
  }
  return found;
}

}  // namespace wrapple
