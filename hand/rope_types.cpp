/*
 * Keeps a wrap point attached to its object by recomputing the world position from local
 * coordinates, with vector helpers that return zero for near-zero input.
 */
#include "hand/rope_types.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wrapple {

void WrapPoint::SetPointInWorldSpace(float distance) {
  if (GameObject* parent = Parent.get()) SetPointInWorldSpace(parent->transform(), distance);
}

void WrapPoint::SetPointInWorldSpace(const Transform& transform, float distance) {
  float d = std::max(distance, ropetol::kMinSurfaceGap);
  // The shift is only rotated and normalised, so the object's scale does not change the gap d.
  Vector3 n = ropemath::Normalize(transform.rotation() * LocalShift);
  test = transform.TransformPoint(Origin) + n * d;
  PositionInWorldSpace = {test.x, test.y, 0};
}

IRopeInteraction* FindRopeInteraction(const GameObject& object) {
  for (auto& c : object.components())
    if (auto* i = dynamic_cast<IRopeInteraction*>(c.get())) return i;
  return nullptr;
}

namespace ropemath {

Vector3 Normalize(Vector3 v) {
  float length = v.magnitude();
  return length > 1e-5f ? v / length : Vector3::zero();
}

float Angle(Vector3 a, Vector3 b) {
  double product = static_cast<double>(a.magnitude()) * b.magnitude();
  if (product < 1e-15) return 0;
  // Rounding can push the ratio just past 1 or -1, where acos would give NaN.
  double c = std::clamp(Vector3::Dot(a, b) / product, -1.0, 1.0);
  return static_cast<float>(std::acos(c) * 180.0 / std::numbers::pi);
}

}  // namespace ropemath

}  // namespace wrapple
