#pragma once

#include "engine/physics/collider.h"

namespace wrapple {

// A box in the object's space: `center` and `size` along the local axes.
class BoxCollider : public Collider {
 public:
  Vector3 center;
  Vector3 size = Vector3::one();

  Vector3 ClosestPoint(Vector3 position) const override;

 protected:
  Bounds ComputeBounds(const Pose& pose) const override;
  bool RaycastShape(const Pose& pose, const Ray& ray, float maxDistance,
                    RaycastHit& hit) const override;
  CrossSection ComputeCrossSection(const Pose& pose) const override;
  Bounds LocalBounds() const override;
};

}  // namespace wrapple
