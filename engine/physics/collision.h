#pragma once

#include <vector>

#include "engine/math.h"

namespace wrapple {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point;  // on the play plane (z = 0)
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What a component learns when its object's solid collider first touches another: the other
// side and where they met.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
};

}  // namespace wrapple
