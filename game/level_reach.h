#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/level_map.h"

namespace wrapple {

// A level's play area as outlines, and the ways the arm can take through it. The arm is
// straight between its bends and bends only around crates, so a way is a line from the hand
// through crate corners that crosses nothing in the way. The level check counts the bends of
// such ways; the level solver drags the hand along one.

using Shape = std::vector<Vector2>;  // a closed outline in world units

bool Inside(const Shape& shape, Vector2 point);
// Whether the closed segment a-b touches the shape or lies in it.
bool SegmentHits(const Shape& shape, Vector2 a, Vector2 b);
// The outline the game collides with, as the builder builds it; a point is a circle
// `pointSize` wide, an ellipse the 24-cornered circle the game wraps.
Shape OutlineOf(const LevelMap& map, const MapObject& object, float pointSize);
Vector2 Middle(const Shape& shape);

struct ReachGoal {
  const MapObject* object = nullptr;
  Shape outline;
  Vector2 centre;
};
// Where the hand can touch a goal: its middle first, then points just inside its outline.
std::vector<Vector2> TouchPoints(const ReachGoal& goal);

// The objects that matter for play, sorted as the level builder sorts them.
struct LevelLayout {
  std::vector<Shape> crates;                  // visible crates
  std::vector<Shape> stillDeadly;             // visible deadly objects that never move or blink
  std::vector<const MapObject*> timedDeadly;  // visible ones that move, swing, fly or blink
  std::vector<ReachGoal> goals;
  std::map<std::string, const MapObject*> parts;  // the first of each
};
LevelLayout ReadLayout(const LevelMap& map);

// Every way from `start` through crate corners that no blocker is in the way of.
class ReachMap {
 public:
  // `cornerGap`: how far outside its crate a bend point sits.
  ReachMap(Vector2 start, const std::vector<Shape>& crates, const std::vector<Shape>& blockers,
           float cornerGap = 1e-3f);

  // The fewest bends of a clear line that ends at `target`; nullopt when none does.
  std::optional<int> BendsTo(Vector2 target) const;
  // The same for the easiest touch point of a goal.
  std::optional<int> FewestBends(const ReachGoal& goal) const;
  // The bend points of the shortest way of fewest bends to `target`, start and target left
  // out; nullopt when there is none.
  std::optional<std::vector<Vector2>> WayTo(Vector2 target) const;

  bool Blocked(Vector2 p) const;

  // The graph the ways run on: node 0 is the start, the others bend points.
  std::size_t NodeCount() const { return nodes_.size(); }
  Vector2 Node(std::size_t i) const { return nodes_[i]; }
  // The crate (in the order given) and the corner of its outline that node `i` bends around;
  // -1, -1 for the start.
  std::pair<int, int> CornerOf(std::size_t i) const { return corners_[i]; }
  int FewestBendsTo(std::size_t i) const { return bends_[i]; }  // -1: out of reach
  // Whether a straight arm runs clear from node `from` to node `to`, or to a point.
  bool Sees(std::size_t from, std::size_t to) const { return ClearBetween(from, to); }
  bool SeesPoint(std::size_t from, Vector2 p) const { return Clear(nodes_[from], p); }

 private:
  bool Clear(Vector2 a, Vector2 b) const;
  bool ClearBetween(std::size_t from, std::size_t to) const;

  std::vector<Shape> blockers_;
  // Each blocker's box: a line whose box misses it is passed over before its edges are looked
  // at, which keeps a map of many small crates quick.
  std::vector<std::pair<Vector2, Vector2>> boxes_;
  // The blocker that stopped the last line: lines tried one after another mostly start at the
  // same corner, and it is the likeliest to stop the next one too.
  mutable std::size_t lastHit_ = 0;
  std::vector<Vector2> nodes_;  // the start, then every bend point that is not blocked
  std::vector<std::pair<int, int>> corners_;
  std::vector<int> bends_;  // fewest bends to each node; -1 unreachable
  // The shortest way of fewest bends to each node: its length and the node before it, worked
  // out on the first WayTo.
  mutable std::vector<float> length_;
  mutable std::vector<int> previous_;
  mutable std::map<std::pair<std::size_t, std::size_t>, bool> clear_;
};

}  // namespace wrapple
