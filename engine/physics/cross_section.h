#pragma once

#include <vector>

#include "engine/math.h"

namespace wrapple {

// A collider's shape cut by the z = 0 plane, where every contact of the game happens: a circle
// for a sphere, closed outlines for boxes and meshes. Contacts compare these cuts rather than
// the solids, which is exact for shapes standing across the plane and ignores anything that
// does not reach it.
class CrossSection {
 public:
  struct Segment {
    Vector2 a, b;
  };

  static CrossSection Circle(Vector2 center, float radius);
  // Segments of closed loops, in any order.
  static CrossSection Outline(std::vector<Segment> segments);

  // The same, made in place: a collider that moves every step keeps one cut and its storage.
  void SetNone() { kind_ = Kind::None; }
  void SetCircle(Vector2 center, float radius);
  // Empties the outline's segment list for the caller to fill; EndOutline then takes it.
  std::vector<Segment>& BeginOutline();
  void EndOutline();

  bool empty() const { return kind_ == Kind::None; }
  Vector2 min() const { return min_; }
  Vector2 max() const { return max_; }
  bool Contains(Vector2 p) const;

  // True when the two cuts touch or overlap; `point` gets one point they share.
  static bool Overlap(const CrossSection& a, const CrossSection& b, Vector2* point);

 private:
  enum class Kind { None, Circle, Outline };
  static bool CircleOutline(const CrossSection& circle, const CrossSection& outline,
                            Vector2* point);
  static bool OutlineOutline(const CrossSection& a, const CrossSection& b, Vector2* point);

  Kind kind_ = Kind::None;
  Vector2 center_;
  float radius_ = 0;
  std::vector<Segment> segments_;
  Vector2 min_, max_;
};

}  // namespace wrapple
