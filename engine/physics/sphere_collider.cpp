/*
 * Answers a sphere's geometric queries: its boxes, the closest point, the ray hit and the cut
 * through z = 0. The world-space ones move the centre through the pose and scale the radius by the
 * largest scale, so the sphere stays round under uneven scaling. Both setters finish with
 * ShapeChanged.
 */
#include "engine/physics/sphere_collider.h"

#include <cmath>

namespace wrapple {

void SphereCollider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

Bounds SphereCollider::LocalBounds() const {
  float r = std::abs(radius_);
  return {center_, {r, r, r}};
}

Bounds SphereCollider::ComputeBounds(const Pose& pose) const {
  float r = WorldRadius(pose);
  return {pose.ToWorld(center_), {r, r, r}};
}

Vector3 SphereCollider::ClosestPoint(Vector3 position) const {
  const Pose& p = pose();
  Vector3 c = p.ToWorld(center_), d = position - c;
  float r = WorldRadius(p), length = d.magnitude();
  // The division is reached only when length exceeds r, which is not negative, so length is above
  // zero.
  return length <= r ? position : c + d * (r / length);
}

bool SphereCollider::RaycastShape(const Pose& pose, const Ray& ray, float maxDistance,
                                  RaycastHit& hit) const {
  Vector3 c = pose.ToWorld(center_), m = ray.origin - c;
  float r = WorldRadius(pose);
  float b = Vector3::Dot(m, ray.direction), k = m.sqrMagnitude() - r * r;
  // Starting inside reports nothing; starting outside and heading away misses.
  if (k < 0 || (k > 0 && b > 0)) return false;
  float disc = b * b - k;
  if (disc < 0) return false;
  // The nearer root of t * t + 2bt + k = 0. Starting 5 before the centre of a unit sphere, b = -5,
  // k = 24, disc = 1 and t = 4.
  float t = -b - std::sqrt(disc);
  if (t < 0) t = 0;
  if (t > maxDistance) return false;
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  hit.normal = geometry::Normalized(hit.point - c);
  hit.triangleIndex = -1;
  return true;
}

void SphereCollider::ComputeCrossSection(const Pose& pose, CrossSection& out) const {
  Vector3 c = pose.ToWorld(center_);
  float r = WorldRadius(pose);
  // A sphere just touching the plane has no cut. Radius 5 with the centre at z = 3 gives a circle
  // of radius 4.
  if (std::abs(c.z) >= r) return out.SetNone();
  out.SetCircle(geometry::XY(c), std::sqrt(r * r - c.z * c.z));
}

}  // namespace wrapple
