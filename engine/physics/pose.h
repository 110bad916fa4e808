#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/physics/bounds.h"

namespace wrapple {

class Transform;

// Row-major 3 x 3 matrix.
struct Matrix3 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  Vector3 operator*(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Matrix3 operator*(const Matrix3& o) const;
  // Transposed times v: how normals map when this is an inverse.
  Vector3 TransposeTimes(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
  }
  Vector3 Column(int j) const { return {m[0][j], m[1][j], m[2][j]}; }
  float Determinant() const;
  // False (and `out` untouched) for a singular matrix, such as a zero scale.
  bool Invert(Matrix3& out) const;
  static Matrix3 RotationScale(Quaternion q, Vector3 scale);
};

// Where a transform sits in the world, as the affine map world = linear * local + translation.
struct Pose {
  Matrix3 linear;
  Matrix3 inverse;
  Vector3 translation;
  float maxScale = 1;
  bool invertible = true;

  Vector3 ToWorld(Vector3 local) const { return linear * local + translation; }
  Vector3 ToLocal(Vector3 world) const { return inverse * (world - translation); }
  Vector3 DirectionToWorld(Vector3 local) const { return linear * local; }
  Vector3 DirectionToLocal(Vector3 world) const { return inverse * world; }
  // A local surface normal in world space, unit length.
  Vector3 NormalToWorld(Vector3 localNormal) const;
  // The world box around a local box.
  Bounds BoundsToWorld(const Bounds& local) const;
  // The largest stretch of any local axis (a sphere's radius scales by it).
  float MaxScale() const { return maxScale; }

  static Pose Of(const Transform& transform);
};

// A transform's pose kept between queries: recomputed only when some link of the parent chain
// changed, since ray casts ask for it many times a frame while most objects stand still.
class PoseCache {
 public:
  const Pose& Get(const Transform& transform);
  // Goes up each time the pose is recomputed, so that values derived from it can be kept too.
  std::uint64_t generation() const { return generation_; }

 private:
  struct Link {
    const Transform* transform;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  bool Matches(const Transform& transform) const;

  std::vector<Link> links_;
  Pose pose_;
  std::uint64_t generation_ = 0;
};

}  // namespace wrapple
