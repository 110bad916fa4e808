#pragma once

#include <cmath>

#include "engine/math.h"

// Small vector helpers shared by the physics code.
namespace wrapple::geometry {

inline bool IsFinite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The unit vector of `v`; zero for a zero or non-finite vector.
inline Vector3 Normalized(Vector3 v) {
  float length = v.magnitude();
  if (!(length > 1e-20f) || !std::isfinite(length)) return {};
  return v / length;
}

inline float Dot(Vector2 a, Vector2 b) {
  return a.x * b.x + a.y * b.y;
}
inline float Cross(Vector2 a, Vector2 b) {
  return a.x * b.y - a.y * b.x;
}
inline float SqrMagnitude(Vector2 v) {
  return Dot(v, v);
}
inline Vector2 XY(Vector3 v) {
  return {v.x, v.y};
}

inline Vector2 ClosestPointOnSegment(Vector2 p, Vector2 a, Vector2 b) {
  Vector2 ab = b - a;
  float lengthSq = SqrMagnitude(ab);
  if (lengthSq <= 0) return a;
  float t = Dot(p - a, ab) / lengthSq;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return a + ab * t;
}

}  // namespace wrapple::geometry
