/*
 * Holds a flat shape that is empty, a circle or a set of outline segments, and tells whether two
 * of them overlap and at which point. Shapes are filled by SetCircle, or by adding segments
 * between BeginOutline and EndOutline, and both ways set the bounding box that Overlap uses to
 * reject early. Overlap then picks a test by the two kinds. The outline tests look at edges before
 * asking Contains, whose answer for a point exactly on an edge may go either way.
 */
#include "engine/physics/cross_section.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/geometry.h"

namespace wrapple {

using geometry::Cross;
using geometry::SqrMagnitude;

namespace {

// Where segments ab and cd meet, touching ends and overlapping collinear pieces included.
bool SegmentsMeet(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Vector2* at) {
  // Solves a + r * t = c + s * u with cross products. For a (0, 0), b (2, 0), c (1, -1) and d (1,
  // 1), denom is 4 and both t and u are 2 / 4 = 0.5, so the segments meet at (1, 0).
  Vector2 r = b - a, s = d - c, ac = c - a;
  float denom = Cross(r, s);
  if (denom == 0) {
    if (Cross(ac, r) != 0) return false;  // parallel, apart
    // Collinear: an end of one lying on the other.
    const Vector2 ends[4][3] = {{c, a, b}, {d, a, b}, {a, c, d}, {b, c, d}};
    // The first end found in the order c, d, a, b is reported, even when the pieces share a whole
    // stretch.
    for (const auto& e : ends) {
      if (SqrMagnitude(geometry::ClosestPointOnSegment(e[0], e[1], e[2]) - e[0]) == 0) {
        *at = e[0];
        return true;
      }
    }
    return false;
  }
  float t = Cross(ac, s) / denom, u = Cross(ac, r) / denom;
  if (t < 0 || t > 1 || u < 0 || u > 1) return false;
  *at = a + r * t;
  return true;
}

}  // namespace

CrossSection CrossSection::Circle(Vector2 center, float radius) {
  CrossSection c;
  c.SetCircle(center, radius);
  return c;
}

void CrossSection::SetCircle(Vector2 center, float radius) {
  kind_ = Kind::None;
  // The negated test leaves the section empty for a NaN radius as well as for zero or less.
  if (!(radius > 0)) return;
  kind_ = Kind::Circle;
  center_ = center;
  radius_ = radius;
  min_ = center - Vector2{radius, radius};
  max_ = center + Vector2{radius, radius};
}

CrossSection CrossSection::Outline(std::vector<Segment> segments) {
  CrossSection c;
  c.segments_ = std::move(segments);
  c.EndOutline();
  return c;
}

// Clearing keeps the vector's capacity for the next fill. The section counts as empty until
// EndOutline is called, which must follow once the segments are in.
std::vector<CrossSection::Segment>& CrossSection::BeginOutline() {
  kind_ = Kind::None;
  segments_.clear();
  return segments_;
}

void CrossSection::EndOutline() {
  kind_ = Kind::None;
  if (segments_.empty()) return;
  kind_ = Kind::Outline;
  constexpr float kBig = std::numeric_limits<float>::max();
  min_ = {kBig, kBig};
  max_ = {-kBig, -kBig};
  for (const Segment& s : segments_)
    for (Vector2 p : {s.a, s.b}) {
      min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y)};
      max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y)};
    }
}

bool CrossSection::Contains(Vector2 p) const {
  if (kind_ == Kind::Circle) return SqrMagnitude(p - center_) <= radius_ * radius_;
  if (kind_ != Kind::Outline) return false;
  if (p.x < min_.x || p.x > max_.x || p.y < min_.y || p.y > max_.y) return false;
  // Even-odd rule over all loops, so holes and separate pieces come out right.
  bool inside = false;
  for (const Segment& s : segments_) {
    // An end exactly at p.y counts as below, so a corner where the outline passes through that
    // height is crossed once. Level edges are skipped, so the division never meets a zero. In a
    // square from (0, 0) to (2, 2), the point (1, 1) is level with the edges at x = 0 and x = 2,
    // and only the second toggles.
    if ((s.a.y > p.y) == (s.b.y > p.y)) continue;
    float x = s.a.x + (p.y - s.a.y) * (s.b.x - s.a.x) / (s.b.y - s.a.y);
    if (p.x < x) inside = !inside;
  }
  return inside;
}

bool CrossSection::Overlap(const CrossSection& a, const CrossSection& b, Vector2* point) {
  if (a.empty() || b.empty()) return false;
  if (a.max_.x < b.min_.x || b.max_.x < a.min_.x || a.max_.y < b.min_.y || b.max_.y < a.min_.y)
    return false;
  Vector2 at;
  bool hit = false;
  if (a.kind_ == Kind::Circle && b.kind_ == Kind::Circle) {
    // With radius 2 at the origin and radius 1.5 at (3, 0), the distance 3 is within 3.5 and the
    // point lies 3 * (2 / 3) = 2 along x.
    Vector2 d = b.center_ - a.center_;
    float distance = std::sqrt(SqrMagnitude(d));
    hit = distance <= a.radius_ + b.radius_;
    // The point of a's rim facing b, or b's centre when that lies inside a.
    at = distance > 0 ? a.center_ + d * (std::min(a.radius_, distance) / distance) : a.center_;
  } else if (a.kind_ == Kind::Circle) {
    hit = CircleOutline(a, b, &at);
  } else if (b.kind_ == Kind::Circle) {
    hit = CircleOutline(b, a, &at);
  } else {
    hit = OutlineOutline(a, b, &at);
  }
  if (hit && point) *point = at;
  return hit;
}

bool CrossSection::CircleOutline(const CrossSection& circle, const CrossSection& outline,
                                 Vector2* point) {
  float best = std::numeric_limits<float>::max();
  Vector2 nearest = circle.center_;
  for (const Segment& s : outline.segments_) {
    Vector2 k = geometry::ClosestPointOnSegment(circle.center_, s.a, s.b);
    float d = SqrMagnitude(k - circle.center_);
    if (d < best) {
      best = d;
      nearest = k;
    }
  }
  // This also catches an outline lying inside the circle, since its edges are then within the
  // radius.
  if (best <= circle.radius_ * circle.radius_) {
    *point = nearest;
    return true;
  }
  if (outline.Contains(circle.center_)) {  // wholly inside the outline
    *point = circle.center_;
    return true;
  }
  return false;
}

bool CrossSection::OutlineOutline(const CrossSection& a, const CrossSection& b, Vector2* point) {
  for (const Segment& s : a.segments_) {
    Vector2 lo{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y)};
    Vector2 hi{std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y)};
    // Skips edges clear of b's box before the pairwise loop; one that just touches the box goes
    // on, because touching counts as meeting.
    if (hi.x < b.min_.x || lo.x > b.max_.x || hi.y < b.min_.y || lo.y > b.max_.y) continue;
    for (const Segment& t : b.segments_)
      if (SegmentsMeet(s.a, s.b, t.a, t.b, point)) return true;
  }
  // No edges meet: one lies wholly inside the other, or they are apart.
  if (b.Contains(a.segments_.front().a)) {
    *point = a.segments_.front().a;
    return true;
  }
  if (a.Contains(b.segments_.front().a)) {
    *point = b.segments_.front().a;
    return true;
  }
  return false;
}

}  // namespace wrapple
