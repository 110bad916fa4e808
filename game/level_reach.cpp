/*
 * Turns map objects into closed outlines and searches for bent lines between them that cross no
 * blocker. ReadLayout classifies the objects and stores outlines or pointers into the map, so the
 * map must outlive the layout. The ReachMap constructor turns crate corners into graph nodes and
 * counts the fewest bends to each by breadth-first search; the queries then join a target to those
 * nodes. SegmentHits decides every line, and its answers are cached in mutable members, so even
 * const queries write to the object and must not run at once on one map.
 */
#include "game/level_reach.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "game/level_schema.h"

namespace wrapple {

namespace {

constexpr int kCircleCorners = 24;  // as the game's circle meshes

float Cross(Vector2 a, Vector2 b) {
  return a.x * b.y - a.y * b.x;
}

// Closed segments: touching counts.
bool SegmentsMeet(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  // Each value tells by its sign on which side of one segment an end of the other lies; zero means
  // the end is on that segment's line.
  float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
  float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
  // Only strictly opposite signs on both segments count as a crossing here. An end that lies
  // exactly on the other line gives zero and is left to onSegment, which also covers collinear
  // segments that overlap.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  auto onSegment = [](Vector2 p, Vector2 q, Vector2 r, float side) {
    return side == 0 && std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
           std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
  };
  return onSegment(a, b, c, d1) || onSegment(a, b, d, d2) || onSegment(c, d, a, d3) ||
         onSegment(c, d, b, d4);
}

Shape Circle(Vector2 centre, float radius, float rotation) {
  Shape s;
  for (int i = 0; i < kCircleCorners; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / kCircleCorners + rotation * kPi / 180;
    s.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  return s;
}

// Each corner pushed just outside its shape, where the arm can bend around it.
std::vector<Vector2> BendPoints(const Shape& s, float gap) {
  return GrowPolygon(s, gap);
}

}  // namespace

// Even-odd test: counts the edges crossed by a ray going right from p. For the square (0,0) to
// (2,2) and p = (1,1), only the edge at x = 2 flips the result, so p is in. The uneven comparison
// of y skips horizontal edges, which keeps the division from being by zero, and counts a shared
// corner once. An empty shape runs no step and gives false.
bool Inside(const Shape& s, Vector2 p) {
  bool in = false;
  for (std::size_t i = 0, j = s.size() - 1; i < s.size(); j = i++) {
    Vector2 a = s[i], b = s[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

bool SegmentHits(const Shape& s, Vector2 a, Vector2 b) {
  // A segment lying wholly inside meets no edge, so the ends are tested first; the edge loop then
  // finds segments that pass through with both ends outside.
  if (Inside(s, a) || Inside(s, b)) return true;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (SegmentsMeet(a, b, s[i], s[(i + 1) % s.size()])) return true;
  return false;
}

Shape OutlineOf(const LevelMap& map, const MapObject& o, float pointSize) {
  MapPlacement p = map.Place(o);
  switch (o.shape) {
    case MapShape::Polygon:
    case MapShape::Polyline:
      return map.WorldPoints(o);
    case MapShape::Point:
      return Circle(p.position, pointSize * 0.5f, 0);
    case MapShape::Ellipse:
      return Circle(p.position, p.size.x * 0.5f, p.rotation);
    case MapShape::Rectangle:
      break;
  }
  float a = p.rotation * kPi / 180, c = std::cos(a), s = std::sin(a);
  Shape out;
  // The corners go round in order, so neighbours in the list share an edge. With size 4 by 2
  // turned 90 degrees, corner (-1,-1) becomes (-2,-1) and then lands at offset (1,-2).
  for (Vector2 k : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{1, 1}, Vector2{-1, 1}}) {
    Vector2 q{k.x * p.size.x * 0.5f, k.y * p.size.y * 0.5f};
    out.push_back({p.position.x + q.x * c - q.y * s, p.position.y + q.x * s + q.y * c});
  }
  return out;
}

// The mean of the corners, not of the area: corners crowded on one side pull it that way. An empty
// shape returns before the division by zero.
Vector2 Middle(const Shape& s) {
  Vector2 sum;
  for (Vector2 p : s) sum = sum + p;
  return s.empty() ? sum : sum / static_cast<float>(s.size());
}

std::vector<Vector2> TouchPoints(const ReachGoal& g) {
  std::vector<Vector2> out{g.centre};
  // Scaling towards the centre moves a corner at offset (1,0) to (0.9,0), off the edge itself.
  for (Vector2 p : g.outline) out.push_back(g.centre + (p - g.centre) * 0.9f);
  return out;
}

LevelLayout ReadLayout(const LevelMap& map) {
  LevelLayout out;
  for (const MapLayer& layer : map.layers)
    for (const MapObject& o : layer.objects) {
      Classified k = Classify(layer.name, o);
      // Must come before any outline is made, as a flat rectangle or a two-point polygon gives no
      // usable shape. Parts, shooters and waypoints pass here whatever their shape.
      if (!ShapeProblem(k.role, o).empty()) continue;
      switch (k.role) {
        case Role::Part:
          out.parts.emplace(k.kind, &o);
          break;
        case Role::Crate:
          if (o.visible) out.crates.push_back(OutlineOf(map, o, 0));
          break;
        case Role::Deadly:
          if (!o.visible) break;
          // An obstacle that stands still has one outline for the whole level. The others change
          // over time, so only the object is kept and no fixed outline is stored.
          if (StandsStill(o))
            out.stillDeadly.push_back(OutlineOf(map, o, kDeadlyPointSize));
          else
            out.timedDeadly.push_back(&o);
          break;
        case Role::Goal: {
          ReachGoal g{&o, OutlineOf(map, o, kGoalPointSize), {}};
          g.centre = o.shape == MapShape::Polygon ? Middle(g.outline) : map.Place(o).position;
          out.goals.push_back(std::move(g));
          break;
        }
        case Role::Shooter:
        case Role::Waypoint:
        case Role::Skip:
          break;
      }
    }
  return out;
}

ReachMap::ReachMap(Vector2 start, const std::vector<Shape>& crates,
                   const std::vector<Shape>& blockers, float cornerGap)
    : blockers_(blockers) {
  // The boxes must be complete before the first call of Blocked or Clear, which read them by the
  // same index as blockers_.
  for (const Shape& shape : blockers_) {
    // Starting inside out lets the first corner set both ends. A shape without corners keeps this
    // reversed box, which no point or line overlaps.
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (Vector2 p : shape) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    boxes_.emplace_back(lo, hi);
  }
  nodes_.push_back(start);
  // A filler for the start, so that corners_ and nodes_ share their indices.
  corners_.emplace_back(-1, -1);
  for (std::size_t c = 0; c < crates.size(); ++c) {
    // Touching counts as a hit, so a bend point on the outline itself would have all its lines
    // stopped by its own crate when that crate is a blocker. The gap keeps it clear.
    std::vector<Vector2> bends = BendPoints(crates[c], cornerGap);
    for (std::size_t i = 0; i < bends.size(); ++i)
      if (!Blocked(bends[i])) {
        nodes_.push_back(bends[i]);
        corners_.emplace_back(static_cast<int>(c), static_cast<int>(i));
      }
  }
  bends_.assign(nodes_.size(), -1);
  // Leaves every count at -1, so later queries find no way at all.
  if (Blocked(start)) return;
  bends_[0] = 0;
  // First in, first out makes the first visit to a node the one with fewest bends. A node seen
  // from the start gets 1, since going on from it takes a bend there; a target seen from the start
  // needs 0.
  std::deque<std::size_t> queue{0};
  while (!queue.empty()) {
    std::size_t at = queue.front();
    queue.pop_front();
    for (std::size_t next = 1; next < nodes_.size(); ++next)
      if (bends_[next] < 0 && ClearBetween(at, next)) {
        bends_[next] = bends_[at] + 1;
        queue.push_back(next);
      }
  }
}

std::optional<int> ReachMap::BendsTo(Vector2 target) const {
  if (Blocked(target)) return std::nullopt;
  std::optional<int> best;
  // The last stretch adds no bend, so the node's own count is the answer. Counts are compared
  // before Clear because the line test is the costly part.
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (bends_[i] >= 0 && (!best || bends_[i] < *best) && Clear(nodes_[i], target))
      best = bends_[i];
  return best;
}

std::optional<int> ReachMap::FewestBends(const ReachGoal& g) const {
  std::optional<int> best;
  for (Vector2 p : TouchPoints(g))
    if (auto bends = BendsTo(p); bends && (!best || *bends < *best)) best = bends;
  return best;
}

std::optional<std::vector<Vector2>> ReachMap::WayTo(Vector2 target) const {
  std::optional<int> bends = BendsTo(target);
  if (!bends) return std::nullopt;
  // Empty means not worked out yet. BendsTo has already succeeded, so the start is not blocked and
  // bends_ holds real counts.
  if (length_.empty()) {
    // Layer by layer of bends, the shortest line into each node from the layer before.
    length_.assign(nodes_.size(), std::numeric_limits<float>::max());
    previous_.assign(nodes_.size(), -1);
    length_[0] = 0;
    int most = *std::max_element(bends_.begin(), bends_.end());
    // Layers go upwards because each one adds to the finished lengths of the layer before. A node
    // of 2 bends is entered only from nodes of 1, even if a way with more bends were shorter.
    for (int layer = 1; layer <= most; ++layer)
      for (std::size_t to = 1; to < nodes_.size(); ++to) {
        if (bends_[to] != layer) continue;
        for (std::size_t from = 0; from < nodes_.size(); ++from) {
          if (bends_[from] != layer - 1 || !ClearBetween(from, to)) continue;
          float length = length_[from] + (nodes_[to] - nodes_[from]).magnitude();
          if (length < length_[to]) {
            length_[to] = length;
            previous_[to] = static_cast<int>(from);
          }
        }
      }
  }
  int last = -1;
  float shortest = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (bends_[i] != *bends || !Clear(nodes_[i], target)) continue;
    float length = length_[i] + (target - nodes_[i]).magnitude();
    if (length < shortest) {
      shortest = length;
      last = static_cast<int>(i);
    }
  }
  std::vector<Vector2> way;
  // Walks back from the last bend and inserts at the front, so links 5 to 2 to 0 give nodes 2, 5.
  // It stops at node 0, the start. A target in plain sight gives an empty list, which differs from
  // nullopt.
  for (int at = last; at > 0; at = previous_[at]) way.insert(way.begin(), nodes_[at]);
  return way;
}

bool ReachMap::Blocked(Vector2 p) const {
  for (std::size_t i = 0; i < blockers_.size(); ++i) {
    const auto& [lo, hi] = boxes_[i];
    if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && Inside(blockers_[i], p))
      return true;
  }
  return false;
}

bool ReachMap::Clear(Vector2 a, Vector2 b) const {
  const Vector2 lo{std::min(a.x, b.x), std::min(a.y, b.y)};
  const Vector2 hi{std::max(a.x, b.x), std::max(a.y, b.y)};
  auto hits = [&](std::size_t i) {
    const Vector2 klo = boxes_[i].first, khi = boxes_[i].second;
    return lo.x <= khi.x && klo.x <= hi.x && lo.y <= khi.y && klo.y <= hi.y &&
           SegmentHits(blockers_[i], a, b);
  };
  // Trying this blocker first changes only the speed, not the answer. The bound check covers a map
  // without blockers.
  if (lastHit_ < blockers_.size() && hits(lastHit_)) return false;
  for (std::size_t i = 0; i < blockers_.size(); ++i) {
    if (i != lastHit_ && hits(i)) {
      lastHit_ = i;
      return false;
    }
  }
  return true;
}

bool ReachMap::ClearBetween(std::size_t from, std::size_t to) const {
  // The pair is ordered, so (2,5) and (5,2) are stored apart. Entries stay valid because nodes and
  // blockers don't change after construction.
  auto key = std::make_pair(from, to);
  if (auto it = clear_.find(key); it != clear_.end()) return it->second;
  return clear_[key] = Clear(nodes_[from], nodes_[to]);
}

}  // namespace wrapple
