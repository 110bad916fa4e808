#pragma once

#include <limits>

#include "engine/physics/physics_world.h"
#include "engine/physics/ray.h"

namespace wrapple {

// Game code's view of the running engine's physics world.
namespace Physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Every layer but "Ignore Raycast".
inline constexpr int kDefaultRaycastLayers = ~(1 << 2);
inline constexpr int kAllLayers = ~0;

// The running engine's world; nullptr when no engine runs.
PhysicsWorld* World();

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
             PhysicsWorld::ColliderFilter accept = nullptr);
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Only whether anything is hit.
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

Vector3 gravity();

}  // namespace Physics

}  // namespace wrapple
