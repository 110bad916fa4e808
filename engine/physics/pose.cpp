/*
 * Folds a transform and its ancestors into one affine map to world space and keeps it between
 * queries. Pose::Of works out the inverse and the largest scale along with the map, so converting
 * points, normals and boxes needs little more than matrix products. PoseCache::Get first compares
 * the live parent chain with the copies taken at the last rebuild, and calls Pose::Of only when
 * they differ.
 */
#include "engine/physics/pose.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/object.h"
#include "engine/physics/geometry.h"

namespace wrapple {

Matrix3 Matrix3::operator*(const Matrix3& o) const {
  Matrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
  return r;
}

float Matrix3::Determinant() const {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool Matrix3::Invert(Matrix3& out) const {
  float det = Determinant();
  // A NaN would slip past the < test, hence the finite test. The limit applies to the product of
  // the scales: a uniform 0.001 gives 1e-9 and passes, while 1e-11 gives 1e-33 and is refused.
  if (!std::isfinite(det) || std::abs(det) < 1e-30f) return false;
  float inv = 1.0f / det;
  // `out` is written while `m` is still being read, so it must not be this same matrix.
  out.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
  out.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
  out.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
  out.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
  out.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
  out.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
  out.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
  out.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
  out.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
  return true;
}

Matrix3 Matrix3::RotationScale(Quaternion q, Vector3 s) {
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix3 r;
  // Each column takes one scale factor, so scaling comes before turning: a quarter turn about z
  // with scale (2, 1, 1) sends local x to (0, 2, 0). The formula needs a unit quaternion.
  r.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
  r.m[0][1] = 2 * (xy - wz) * s.y;
  r.m[0][2] = 2 * (xz + wy) * s.z;
  r.m[1][0] = 2 * (xy + wz) * s.x;
  r.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
  r.m[1][2] = 2 * (yz - wx) * s.z;
  r.m[2][0] = 2 * (xz - wy) * s.x;
  r.m[2][1] = 2 * (yz + wx) * s.y;
  r.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
  return r;
}

Vector3 Pose::NormalToWorld(Vector3 localNormal) const {
  return geometry::Normalized(inverse.TransposeTimes(localNormal));
}

Bounds Pose::BoundsToWorld(const Bounds& local) const {
  const auto& m = linear.m;
  Vector3 e = local.extents;
  // Absolute values pick the farthest corner on each axis: extents (1, 1, 1) turned 45 degrees
  // about z reach 1.414 along x and y.
  return {ToWorld(local.center),
          {std::abs(m[0][0]) * e.x + std::abs(m[0][1]) * e.y + std::abs(m[0][2]) * e.z,
           std::abs(m[1][0]) * e.x + std::abs(m[1][1]) * e.y + std::abs(m[1][2]) * e.z,
           std::abs(m[2][0]) * e.x + std::abs(m[2][1]) * e.y + std::abs(m[2][2]) * e.z}};
}

Pose Pose::Of(const Transform& transform) {
  Pose pose;
  pose.linear = Matrix3::RotationScale(transform.localRotation(), transform.localScale());
  pose.translation = transform.localPosition();
  for (const Transform* p = transform.parent(); p; p = p->parent()) {
    Matrix3 parent = Matrix3::RotationScale(p->localRotation(), p->localScale());
    pose.translation = parent * pose.translation + p->localPosition();
    pose.linear = parent * pose.linear;
  }
  pose.invertible = pose.linear.Invert(pose.inverse);
  pose.maxScale = std::max({pose.linear.Column(0).magnitude(), pose.linear.Column(1).magnitude(),
                            pose.linear.Column(2).magnitude()});
  return pose;
}

bool PoseCache::Matches(const Transform& transform) const {
  std::size_t i = 0;
  for (const Transform* t = &transform; t; t = t->parent(), ++i) {
    if (i >= links_.size()) return false;
    // Bitwise: cheaper than float compares, and a differing zero sign only costs a recompute.
    const Link& l = links_[i];
    if (l.transform != t || std::memcmp(&l.position, &t->localPosition(), sizeof(Vector3)) != 0 ||
        std::memcmp(&l.rotation, &t->localRotation(), sizeof(Quaternion)) != 0 ||
        std::memcmp(&l.scale, &t->localScale(), sizeof(Vector3)) != 0)
      return false;
  }
  // A chain that lost its top links matches as far as it goes but ends early. Before the first Get
  // nothing is stored, so nothing matches.
  return i == links_.size();
}

const Pose& PoseCache::Get(const Transform& transform) {
  if (Matches(transform)) return pose_;
  links_.clear();
  for (const Transform* t = &transform; t; t = t->parent())
    links_.push_back({t, t->localPosition(), t->localRotation(), t->localScale()});
  pose_ = Pose::Of(transform);
  ++generation_;
  return pose_;
}

}  // namespace wrapple
