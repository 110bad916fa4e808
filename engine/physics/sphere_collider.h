#pragma once

#include <cmath>

#include "engine/physics/collider.h"

namespace wrapple {

// A sphere in the object's space; it scales with the object's largest scale. Its cut by the
// play plane is a circle.
class SphereCollider : public Collider {
 public:
  const Vector3& center() const { return center_; }
  float radius() const { return radius_; }
  void SetCenter(Vector3 center);
  void SetRadius(float radius);

  Vector3 ClosestPoint(Vector3 position) const override;

 protected:
  Bounds ComputeBounds(const Pose& pose) const override;
  bool RaycastShape(const Pose& pose, const Ray& ray, float maxDistance,
                    RaycastHit& hit) const override;
  void ComputeCrossSection(const Pose& pose, CrossSection& out) const override;
  Bounds LocalBounds() const override;

 private:
  float WorldRadius(const Pose& pose) const { return std::abs(radius_) * pose.MaxScale(); }

  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace wrapple
