#pragma once

#include "engine/physics/collider.h"

namespace wrapple {

// A box in the object's space: `center` and `size` along the local axes.
class BoxCollider : public Collider {
 public:
  const Vector3& center() const { return center_; }
  const Vector3& size() const { return size_; }
  void SetCenter(Vector3 center);
  void SetSize(Vector3 size);

  Vector3 ClosestPoint(Vector3 position) const override;

 protected:
  Bounds ComputeBounds(const Pose& pose) const override;
  bool RaycastShape(const Pose& pose, const Ray& ray, float maxDistance,
                    RaycastHit& hit) const override;
  void ComputeCrossSection(const Pose& pose, CrossSection& out) const override;
  Bounds LocalBounds() const override;

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one();
};

}  // namespace wrapple
