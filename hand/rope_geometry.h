#pragma once

#include "engine/math.h"
#include "engine/physics/ray.h"
#include "hand/rope_types.h"

namespace wrapple {

class GameObject;

// A plane with a unit normal; points with normal . p + distance > 0 are on its positive side.
struct RopePlane {
  Vector3 normal;
  float distance = 0;

  bool GetSide(Vector3 p) const { return Vector3::Dot(normal, p) + distance > 0; }
  bool SameSide(Vector3 a, Vector3 b) const { return GetSide(a) == GetSide(b); }
  // Where the ray meets the plane, in distance along it; false when parallel or behind.
  bool Raycast(const Ray& ray, float& enter) const;
};

// The ray tests the arm wraps by: only drawn meshes hold it, tested triangle by triangle.
namespace Geometry {

// Mesh ray casts and wrap searches through each mesh's index (MeshIndex); switched off, every
// triangle is tested in turn. Both give the same answers; the switch is there to check that
// and to measure what the index saves.
inline bool useMeshIndex = true;

// Drawn by a mesh renderer outside a static batch.
bool IsAllowedCollision(const GameObject& object);
// The ray against `object` alone.
bool TryRaycast(const Ray& ray, GameObject* object, float maxDistance, HitInfo& hit);
// The ray against every collider on a layer of `layerMask`.
bool Raycast(const Ray& ray, HitInfo& hit, float maxDistance, int layerMask);
// The plane through a, b and c, made stable when two of them nearly coincide.
RopePlane GetPlane(Vector3 a, Vector3 b, Vector3 c);

}  // namespace Geometry

}  // namespace wrapple
