#pragma once

#include "engine/math.h"
#include "engine/physics/geometry.h"

namespace wrapple {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// A half-line from `origin` along the unit vector `direction`.
struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};

  Ray() = default;
  Ray(Vector3 origin_, Vector3 direction_)
      : origin(origin_), direction(geometry::Normalized(direction_)) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The first surface a ray met. triangleIndex is the mesh triangle's number for a
// non-convex mesh collider and -1 for every other shape.
struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  int triangleIndex = -1;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
};

}  // namespace wrapple
