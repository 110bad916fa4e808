#include "engine/physics/box_collider.h"

#include <algorithm>
#include <cmath>

namespace wrapple {

namespace {

Vector3 Abs(Vector3 v) {
  return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

// A box's cut has at most one point per edge of the box, or its eight corners when it lies flat.
constexpr std::size_t kMaxCut = 12;

// Convex hull (counter-clockwise) of a few points, as closed outline segments into `out`.
void Hull(Vector2* p, std::size_t count, CrossSection& out) {
  std::vector<CrossSection::Segment>& segments = out.BeginOutline();
  // A stable insertion sort: for so few points what std::sort does too, in the same order.
  auto less = [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
  for (std::size_t i = 1; i < count; ++i) {
    Vector2 v = p[i];
    std::size_t j = i;
    for (; j > 0 && less(v, p[j - 1]); --j) p[j] = p[j - 1];
    p[j] = v;
  }
  count = static_cast<std::size_t>(std::unique(p, p + count) - p);
  if (count < 3) return out.EndOutline();
  Vector2 h[2 * kMaxCut];
  std::size_t k = 0;
  for (std::size_t i = 0; i < count; ++i) {
    while (k >= 2 && geometry::Cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0) --k;
    h[k++] = p[i];
  }
  for (std::size_t i = count - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && geometry::Cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0) --k;
    h[k++] = p[i];
  }
  std::size_t n = k - 1;
  if (n >= 3)
    for (std::size_t i = 0; i < n; ++i) segments.push_back({h[i], h[(i + 1) % n]});
  out.EndOutline();
}

}  // namespace

void BoxCollider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
  size_ = size;
  ShapeChanged();
}

Bounds BoxCollider::LocalBounds() const {
  return {center_, Abs(size_) * 0.5f};
}

Bounds BoxCollider::ComputeBounds(const Pose& pose) const {
  return pose.BoundsToWorld(LocalBounds());
}

Vector3 BoxCollider::ClosestPoint(Vector3 position) const {
  const Pose& p = pose();
  if (!p.invertible) return p.ToWorld(center_);
  return p.ToWorld(LocalBounds().ClosestPoint(p.ToLocal(position)));
}

bool BoxCollider::RaycastShape(const Pose& pose, const Ray& ray, float maxDistance,
                               RaycastHit& hit) const {
  // In local space the box is axis-aligned; the ray keeps its parameter, which is the world
  // distance because the world direction has unit length.
  Vector3 o = pose.ToLocal(ray.origin), d = pose.DirectionToLocal(ray.direction);
  Bounds box = LocalBounds();
  const float lo[3] = {box.min().x, box.min().y, box.min().z};
  const float hi[3] = {box.max().x, box.max().y, box.max().z};
  const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
  float enter = -std::numeric_limits<float>::infinity(), leave = maxDistance;
  int enterAxis = -1;
  float enterSign = 0;
  for (int i = 0; i < 3; ++i) {
    if (ds[i] == 0) {
      if (os[i] < lo[i] || os[i] > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - os[i]) / ds[i], t2 = (hi[i] - os[i]) / ds[i];
    float sign = -1;  // entering through the low face, whose normal points down the axis
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1;
    }
    if (t1 > enter) {
      enter = t1;
      enterAxis = i;
      enterSign = sign;
    }
    leave = std::min(leave, t2);
  }
  // A ray starting inside (enter below 0) reports nothing, as the usual engines do.
  if (enterAxis < 0 || enter < 0 || enter > leave) return false;
  Vector3 n;
  (enterAxis == 0 ? n.x : enterAxis == 1 ? n.y : n.z) = enterSign;
  hit.distance = enter;
  hit.point = ray.GetPoint(enter);
  hit.normal = pose.NormalToWorld(n);
  hit.triangleIndex = -1;
  return true;
}

void BoxCollider::ComputeCrossSection(const Pose& pose, CrossSection& out) const {
  Bounds box = LocalBounds();
  Vector3 corner[8];
  for (int i = 0; i < 8; ++i) {
    Vector3 s{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
    corner[i] = pose.ToWorld(box.center + Vector3::Scale(box.extents, s));
  }
  Vector2 points[kMaxCut];
  std::size_t count = 0;
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4}) {
      int j = i | bit;
      if (j == i) continue;
      Vector3 a = corner[i], b = corner[j];
      if ((a.z > 0) == (b.z > 0)) continue;
      float t = a.z / (a.z - b.z);
      points[count++] = geometry::XY(a + (b - a) * t);
    }
  // A flat box lying in the plane is its own cut.
  if (count == 0 && std::all_of(std::begin(corner), std::end(corner),
                                [](Vector3 c) { return std::abs(c.z) < 1e-6f; }))
    for (Vector3 c : corner) points[count++] = geometry::XY(c);
  Hull(points, count, out);
}

}  // namespace wrapple
