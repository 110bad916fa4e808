#pragma once

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/math.h"

namespace wrapple {

// An axis-aligned box given by its centre and half size.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }

  bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  bool Intersects(const Bounds& o) const {
    Vector3 d = center - o.center, e = extents + o.extents;
    return std::abs(d.x) <= e.x && std::abs(d.y) <= e.y && std::abs(d.z) <= e.z;
  }
  Vector3 ClosestPoint(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
  }

  // Slab test of the ray origin + t * direction for t in [0, maxDistance]. `inverseDirection`
  // holds 1 / direction per axis (infinite for a zero component). `entry` gets the first t.
  bool IntersectRay(Vector3 origin, Vector3 direction, Vector3 inverseDirection, float maxDistance,
                    float* entry) const {
    const Vector3 bmin = min(), bmax = max();
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float inv[3] = {inverseDirection.x, inverseDirection.y, inverseDirection.z};
    const float a[3] = {bmin.x, bmin.y, bmin.z};
    const float b[3] = {bmax.x, bmax.y, bmax.z};
    return RayMeetsSlabs(o, d, inv, a, b, maxDistance, entry);
  }

  // The slab test itself, on a box given by its corners `lo` and `hi`, for the trees that keep
  // their boxes that way: every walk runs the same steps, so each rounds alike.
  static bool RayMeetsSlabs(const float o[3], const float d[3], const float inv[3],
                            const float lo[3], const float hi[3], float maxDistance,
                            float* entry = nullptr) {
    float enter = 0, leave = maxDistance;
    for (int i = 0; i < 3; ++i) {
      if (d[i] == 0) {
        // Parallel to this slab: inside it or never.
        if (o[i] < lo[i] || o[i] > hi[i]) return false;
        continue;
      }
      float t1 = (lo[i] - o[i]) * inv[i], t2 = (hi[i] - o[i]) * inv[i];
      if (t1 > t2) std::swap(t1, t2);
      enter = std::max(enter, t1);
      leave = std::min(leave, t2);
      if (enter > leave) return false;
    }
    if (entry) *entry = enter;
    return true;
  }
};

}  // namespace wrapple
