#pragma once

#include <vector>

#include "engine/physics/bounds.h"
#include "engine/physics/ray.h"

namespace wrapple {

// The boxes around the world's colliders, taken once while nothing in the world moves. The arm
// sweeps every piece against the whole world each frame, and most of those casts meet no box at
// all: they can skip the world's cast, which would test every collider again.
class RopeRayFilter {
 public:
  // Something may have moved or changed: take the boxes afresh at the next question.
  void Invalidate() { valid_ = false; }
  // False only when the world's ray cast cannot meet any collider; exact, as it asks the same
  // box test the world's cast starts with.
  bool MayHit(const Ray& ray, float maxDistance);

 private:
  std::vector<Bounds> bounds_;
  bool valid_ = false;
  bool boxesFirst_ = true;  // the world tests boxes before shapes
};

}  // namespace wrapple
