#pragma once

#include <cstdint>

#include "engine/object.h"
#include "engine/physics/bounds.h"
#include "engine/physics/cross_section.h"
#include "engine/physics/pose.h"
#include "engine/physics/ray.h"

namespace wrapple {

class PhysicsWorld;
class Rigidbody;

// A shape on an object. It takes part in contacts and ray casts while it is enabled on an
// active object: it joins the physics world on enable and leaves it on disable or destroy.
class Collider : public Component {
 public:
  ~Collider() override;

  // A trigger volume reports enter and exit instead of collisions.
  bool isTrigger = false;

  // The world-space box around the shape.
  Bounds bounds() const;
  Vector3 ClosestPointOnBounds(Vector3 position) const { return bounds().ClosestPoint(position); }
  // The point of the shape nearest to `position`: `position` itself when it lies inside a box
  // or sphere, the nearest surface point for a mesh.
  virtual Vector3 ClosestPoint(Vector3 position) const = 0;
  // A ray cast against this collider alone, whatever its layer or trigger flag. Like the world's
  // ray casts it reports nothing for a ray starting inside the shape, and nothing while the
  // collider is not in the world (disabled, or on an inactive object).
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
  // The rigid body on this object or the nearest parent that has one, while it is simulated.
  Rigidbody* attachedRigidbody() const;
  // Place in creation order: ties in ray casts and the order of contact calls follow it.
  std::uint64_t creationOrder() const { return creationSerial(); }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual Bounds ComputeBounds(const Pose& pose) const = 0;
  // Fills point, normal, distance and triangleIndex; `ray.direction` is unit length.
  virtual bool RaycastShape(const Pose& pose, const Ray& ray, float maxDistance,
                            RaycastHit& hit) const = 0;
  // Fills `out` in place, reusing its storage.
  virtual void ComputeCrossSection(const Pose& pose, CrossSection& out) const = 0;
  // The shape's box in the object's own space (rigid bodies derive their inertia from it).
  virtual Bounds LocalBounds() const = 0;
  // The transform's world pose, derived again only when its world version moved.
  const Pose& pose() const;
  // ComputeBounds of the present pose, kept until the pose or the shape changes: ray casts test
  // it first.
  const Bounds& WorldBounds() const;
  // The cut by the z = 0 plane, kept the same way.
  const CrossSection& Section() const;
  // Subclasses call this whenever their shape changes (size, radius, centre, mesh).
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  // Ray cast of an unchecked ray, filling the hit's collider, body and object as well.
  bool RaycastInWorld(const Ray& ray, float maxDistance, RaycastHit& hit) const;
  void FillHit(RaycastHit& hit) const;

  PhysicsWorld* world_ = nullptr;
  int proxy_ = -1;      // its leaf in the world's broad phase; -1 while outside the tree
  bool moved_ = false;  // waiting in the world's list of colliders to refit
  mutable bool poseKnown_ = false;
  mutable bool boundsKnown_ = false;
  mutable bool sectionKnown_ = false;
  mutable std::uint64_t poseVersion_ = 0;
  mutable Pose pose_;
  mutable Bounds bounds_;
  mutable CrossSection section_;
};

}  // namespace wrapple
