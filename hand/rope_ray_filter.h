#pragma once

#include "engine/physics/ray.h"

namespace wrapple {

// Asks the world's broad phase whether a sweep can meet any collider's box at all before the arm
// pays for the world's cast: most of the arm's casts of a frame meet no box.
class RopeRayFilter {
 public:
  // Kept for the bend pass, which calls it where something may have moved; the world's broad
  // phase follows every move by itself.
  void Invalidate() {}
  // False only when the world's ray cast cannot meet any collider; exact, as it asks the same
  // box test the world's cast starts with.
  bool MayHit(const Ray& ray, float maxDistance) const;
};

}  // namespace wrapple
