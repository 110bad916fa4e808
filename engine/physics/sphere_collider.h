#pragma once

#include <cmath>

#include "engine/physics/collider.h"

namespace wrapple {

// A sphere in the object's space; it scales with the object's largest scale. Its cut by the
// play plane is a circle.
class SphereCollider : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;

  Vector3 ClosestPoint(Vector3 position) const override;

 protected:
  Bounds ComputeBounds(const Pose& pose) const override;
  bool RaycastShape(const Pose& pose, const Ray& ray, float maxDistance,
                    RaycastHit& hit) const override;
  CrossSection ComputeCrossSection(const Pose& pose) const override;
  Bounds LocalBounds() const override;

 private:
  float WorldRadius(const Pose& pose) const { return std::abs(radius) * pose.MaxScale(); }
};

}  // namespace wrapple
