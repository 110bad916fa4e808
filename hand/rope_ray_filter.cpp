#include "hand/rope_ray_filter.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace wrapple {

bool RopeRayFilter::MayHit(const Ray& ray, float maxDistance) {
  if (!valid_) {
    PhysicsWorld* world = Physics::World();
    bounds_.clear();
    boxesFirst_ = world && world->useBroadPhase;
    if (world)
      for (const Collider* collider : world->colliders()) bounds_.push_back(collider->bounds());
    valid_ = true;
  }
  if (!boxesFirst_) return true;
  // The ray exactly as the world's cast takes it.
  Ray taken(ray.origin, ray.direction);
  Vector3 d = taken.direction, inverse{1.0f / d.x, 1.0f / d.y, 1.0f / d.z};
  for (const Bounds& box : bounds_)
    if (box.IntersectRay(taken.origin, d, inverse, maxDistance, nullptr)) return true;
  return false;
}

}  // namespace wrapple
