#include "hand/rope_ray_filter.h"

#include "engine/physics/physics.h"

namespace wrapple {

bool RopeRayFilter::MayHit(const Ray& ray, float maxDistance) const {
  PhysicsWorld* world = Physics::World();
  if (!world) return true;
  // The ray exactly as the world's cast takes it.
  return world->MayMeetBounds(Ray(ray.origin, ray.direction), maxDistance);
}

}  // namespace wrapple
