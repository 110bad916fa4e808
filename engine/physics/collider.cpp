/*
 * Derives a collider's pose, world box and plane cut on demand and keeps them until they go stale.
 * WorldBounds and Section both go through pose(), which drops the box and the cut when the
 * transform's version has changed; ShapeChanged drops them for a new shape and tells the world. A
 * single ray cast passes from the input checks in Raycast to RaycastInWorld and the subclass's
 * RaycastShape.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace wrapple {

Collider::~Collider() {
  // The engine tears objects down without disable calls when it goes; leave quietly then.
  if (world_) world_->Forget(*this);
}

void Collider::OnEnable() {
  engine().GetSystem<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
  if (world_) world_->Remove(*this);
}

Bounds Collider::bounds() const {
  return WorldBounds();
}

const Pose& Collider::pose() const {
  std::uint64_t version = transform().worldVersion();
  // poseKnown_ forces the first derivation, whatever version the transform reports.
  if (!poseKnown_ || version != poseVersion_) {
    pose_ = Pose::Of(transform());
    poseVersion_ = version;
    poseKnown_ = true;
    boundsKnown_ = sectionKnown_ = false;
  }
  return pose_;
}

const Bounds& Collider::WorldBounds() const {
  // This comes before the flag is read, because pose() may clear it.
  const Pose& p = pose();
  if (!boundsKnown_) {
    bounds_ = ComputeBounds(p);
    boundsKnown_ = true;
  }
  return bounds_;
}

const CrossSection& Collider::Section() const {
  const Pose& p = pose();
  if (!sectionKnown_) {
    ComputeCrossSection(p, section_);
    sectionKnown_ = true;
  }
  return section_;
}

void Collider::ShapeChanged() {
  boundsKnown_ = sectionKnown_ = false;
  if (world_) world_->Moved(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  Rigidbody* body = gameObject().GetComponentInParent<Rigidbody>();
  // If the body found is not simulated the result is null; the search does not go on further up.
  return body && body->simulated() ? body : nullptr;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  hit = {};
  if (!world_) return false;
  Ray unit(ray.origin, ray.direction);
  // The negated comparison refuses a NaN distance too, while infinity passes.
  if (unit.direction.sqrMagnitude() == 0 || !geometry::IsFinite(unit.origin) || !(maxDistance >= 0))
    return false;
  return RaycastInWorld(unit, maxDistance, hit);
}

bool Collider::RaycastInWorld(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const Pose& p = pose();
  if (!p.invertible || !RaycastShape(p, ray, maxDistance, hit)) return false;
  FillHit(hit);
  return true;
}

void Collider::FillHit(RaycastHit& hit) const {
  hit.collider = const_cast<Collider*>(this);
  hit.rigidbody = attachedRigidbody();
  hit.gameObject = &gameObject();
  hit.transform = &transform();
}

}  // namespace wrapple
