/*
 * Forwards ray casts and the gravity query to the current engine's PhysicsWorld, looked up afresh
 * on each call, and answers with a miss or a default when no engine runs. The overloads taking an
 * origin and direction funnel into the Ray one.
 */
#include "engine/physics/physics.h"

#include "engine/engine.h"

namespace wrapple::Physics {

PhysicsWorld* World() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? &engine->GetSystem<PhysicsWorld>() : nullptr;
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers, PhysicsWorld::ColliderFilter accept) {
  // Cleared before the lookup, so a call without an engine leaves no result from an earlier cast.
  hit = {};
  PhysicsWorld* world = World();
  return world && world->Raycast(ray, hit, maxDistance, layerMask, triggers, accept);
}

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
  RaycastHit ignored;
  return Raycast(Ray(origin, direction), ignored, maxDistance, layerMask, triggers);
}

Vector3 gravity() {
  PhysicsWorld* world = World();
  return world ? world->gravity : Vector3{0, -9.81f, 0};
}

}  // namespace wrapple::Physics
