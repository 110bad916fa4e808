/*
 * Cuts an object's mesh with the plane a moving piece swept and reduces the cut to the points
 * where the piece must bend. Find first gets a starting group, from the edge cache or the mesh
 * index, then CollectCrossPoints walks from cut edge to cut edge by matching end points, and
 * PullString keeps the points a taut string would touch. Groups hold pointers into edges_, and
 * matching compares those pointers, so edges are appended and not moved or removed. Planes, edges
 * and resulting points are in the object's space, while the hit point and the rays between
 * contours are in world space.
 */
#include "hand/rope_wrap_path_finder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/object.h"
#include "engine/physics/mesh_index.h"

namespace wrapple {

namespace {

// A contour that reaches this many points and still has a neighbour to go to is given up, and with
// it the whole search; one that ends at exactly 61 is kept.
constexpr size_t kMaxContour = 61;

// The limit is on the squared distance, so points match when less than about 1e-5 units apart. A
// NaN coordinate makes the comparison false, so such a point does not even match itself.
bool Same(Vector3 a, Vector3 b) {
  return (a - b).sqrMagnitude() < ropetol::kSqrNone;
}

// Both orders count, because neighbouring triangles wound the same way run along their common edge
// in opposite directions.
bool SameEnds(const Edge& a, const Edge& b) {
  return (Same(a.Vertex1, b.Vertex1) && Same(a.Vertex2, b.Vertex2)) ||
         (Same(a.Vertex1, b.Vertex2) && Same(a.Vertex2, b.Vertex1));
}

// Grid cells far larger than the match distance, so that a matching end point always lies in
// one of the two cells nearest to the point along each axis.
constexpr double kCell = 1e-3;
constexpr double kCellLimit = 1e15;  // keeps the cell number inside 64 bits for any float

// NaN would pass through the clamp below unchanged and has no defined integer value, so ends are
// tested here before any cell is computed.
bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The two cells nearest to `value` along one axis.
void NearCells(float value, int64_t cells[2]) {
  // A float can reach about 3.4e38, and dividing by 1e-3 takes it far outside 64 bits, where the
  // cast would be undefined.
  double scaled = std::clamp(static_cast<double>(value) / kCell, -kCellLimit, kCellLimit);
  double cell = std::floor(scaled);
  cells[0] = static_cast<int64_t>(cell);
  // The second cell lies beyond the nearer border: 0.0123 scales to 12.3 and gives cells 12 and
  // 11, while 0.0127 gives 12 and 13. A match is at most about a hundredth of a cell away, so it
  // cannot cross the farther border.
  cells[1] = scaled - cell < 0.5 ? cells[0] - 1 : cells[0] + 1;
}

// Must scale and clamp exactly as NearCells does, or an edge would be filed in a cell that the
// lookup does not visit.
int64_t CellOf(float value) {
  return static_cast<int64_t>(
      std::floor(std::clamp(static_cast<double>(value) / kCell, -kCellLimit, kCellLimit)));
}

// Different cells may share a hash, which costs time but no correctness, since candidates are
// compared by their real end points. The final shift folds high bits into the low ones, the part
// the bucket mask keeps.
uint64_t HashCell(int64_t x, int64_t y, int64_t z) {
  uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= static_cast<uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  return h ^ (h >> 29);
}

}  // namespace

// The triangle and vertex lists are kept by reference and must outlive the finder; the piece and
// hit records are copied.
WrapPathFinder::WrapPathFinder(GameObject& gameObject, const PieceInfo& pieceInfo,
                               const HitInfo& hitInfo, Vector3 thirdPoint,
                               const std::vector<int>& triangles,
                               const std::vector<Vector3>& vertices, float sqrTreshold,
                               NeighbourSearch search, const MeshIndex* index)
    : _gameObject(gameObject),
      _pieceInfo(pieceInfo),
      _hitInfo(hitInfo),
      _triangles(triangles),
      _vertices(vertices),
      _sqrTreshold(sqrTreshold),
      search_(search) {
  const Transform& t = gameObject.transform();
  _localPiecePoints = {t.InverseTransformPoint(pieceInfo.PrevFrontBandPoint),
                       t.InverseTransformPoint(pieceInfo.BackBandPoint),
                       t.InverseTransformPoint(pieceInfo.PrevBackBandPoint),
                       t.InverseTransformPoint(pieceInfo.FrontBandPoint)};
  // The back and front ends of the piece, in the object's space; PullString reads them from the
  // same two slots.
  Vector3 l1 = _localPiecePoints[1], l3 = _localPiecePoints[3];
  _piecePlane = Geometry::GetPlane(l1, l3, thirdPoint);
  // Contains the line through the piece's ends and the piece plane's normal, so it stands upright
  // on the piece plane along the piece. Its positive side selects the half of the cut that is
  // followed.
  _crossPlane = Geometry::GetPlane(l3, l1, l1 + _piecePlane.normal);
  const int* first = nullptr;
  const int* last = nullptr;
  // The index is adopted if it is usable, has as many triangles as the list and can answer
  // shared-edge queries at this tolerance, which the query for triangle 0 tries out. Otherwise
  // index_ stays null and the edge cache does the work.
  if (index && index->usable() &&
      index->triangleCount() == static_cast<int>(triangles.size() / 3) &&
      index->SharedEdges(ropetol::kSqrNone, 0, 0, &first, &last))
    index_ = index;
}

std::vector<std::shared_ptr<WrapPoint>> WrapPathFinder::Find() {
  int start = index_ ? StartFromIndex() : BuildEdgeCache();
  crossPoints_ = CollectCrossPoints(start);
  // PullString takes its own copy of the list, so crossPoints_ keeps the full contour. The points
  // themselves are shared between the two lists, and moving one moves it in both.
  return PullString(crossPoints_);
}

// Gathers groups in triangle order and returns the cache position to start from. That position may
// equal the cache size, which HasGroup later rejects.
int WrapPathFinder::BuildEdgeCache() {
  int start = 0;
  const Edge* degenerateStart = nullptr;
  int triangleCount = static_cast<int>(_triangles.size() / 3);
  for (int k = 0; k < triangleCount; ++k) {
    // A bad mesh throws here; the wrapper logs it and the piece stays straight.
    Vector3 v[3] = {_vertices.at(static_cast<size_t>(_triangles[3 * k])),
                    _vertices.at(static_cast<size_t>(_triangles[3 * k + 1])),
                    _vertices.at(static_cast<size_t>(_triangles[3 * k + 2]))};
    // A triangle is dropped when none of its corners is on the positive side; one that straddles
    // the cross plane stays, and CrossingPoint judges its crossings one by one.
    if (!_crossPlane.GetSide(v[0]) && !_crossPlane.GetSide(v[1]) && !_crossPlane.GetSide(v[2]))
      continue;
    Group group{nullptr, nullptr};
    int count = 0;
    for (int i = 0; i < 3 && count < 2; ++i) {
      Vector3 a = v[i], b = v[(i + 1) % 3];
      if (_piecePlane.SameSide(a, b)) continue;
      // A deque keeps the addresses of its elements when it grows at the end; a vector would leave
      // the group pointers dangling.
      edges_.push_back({a, b, k, i});
      group[count++] = &edges_.back();
    }
    // When two corners coincide, two of the sides have the same end points and matching by ends
    // could not tell them apart, so such a triangle gets no group.
    bool degenerate = Same(v[0], v[1]) || Same(v[1], v[2]) || Same(v[0], v[2]);
    if (k == _hitInfo.TriangleIndex) {
      if (!degenerate)
        start = static_cast<int>(_edgeCache.size());
      else if (count > 0)
        degenerateStart = group[0];
    }
    if (!degenerate && count > 0) _edgeCache.push_back(group);
  }
  if (search_ == NeighbourSearch::kIndexed) BuildIndex();
  // Has to wait until all groups, and the hash index if requested, exist. Without a neighbour the
  // start lies past the end, so the first contour is empty.
  if (degenerateStart) {
    Neighbour n = FindNeighbour(degenerateStart);
    start = n.group >= 0 ? n.group : static_cast<int>(_edgeCache.size());
  }
  return start;
}

void WrapPathFinder::BuildIndex() {
  // A power of two lets a mask replace the modulo, and four buckets per group keep chains short:
  // 100 groups give 512 buckets for at most 200 entries.
  size_t buckets = 16;
  while (buckets < 4 * _edgeCache.size()) buckets *= 2;
  bucketHeads_.assign(buckets, -1);
  indexEntries_.clear();
  indexEntries_.reserve(2 * _edgeCache.size());
  for (size_t g = 0; g < _edgeCache.size(); ++g) {
    for (const Edge* edge : _edgeCache[g]) {
      // An edge with a non-finite end matches nothing.
      if (!edge || !Finite(edge->Vertex1) || !Finite(edge->Vertex2)) continue;
      // Filing one end is enough, because the lookup tries both ends of the edge it searches for.
      Vector3 v = edge->Vertex1;
      size_t bucket = HashCell(CellOf(v.x), CellOf(v.y), CellOf(v.z)) & (buckets - 1);
      // New entries go to the head of the chain, so a chain runs from later groups to earlier ones
      // and the lookup has to look for the minimum itself.
      indexEntries_.push_back({static_cast<int>(g), bucketHeads_[bucket]});
      bucketHeads_[bucket] = static_cast<int>(indexEntries_.size()) - 1;
    }
  }
}

// ---- the walk over the mesh index: the same groups as the edge cache, made as they are reached

namespace {
// The low bits of a product depend on nothing but the low bits of the number, so bits from further
// up are taken. The mask requires a table size that is a power of two.
size_t HashTriangle(int triangle, size_t mask) {
  return (static_cast<size_t>(triangle) * 0x9E3779B97F4A7C15ull >> 17) & mask;
}
}  // namespace

// Probing ends at a free entry, and there is one because Lookup keeps the table at most half full.
// Null means the triangle has not been looked at yet.
const WrapPathFinder::Looked* WrapPathFinder::Find(int triangle) const {
  if (looked_.empty()) return nullptr;
  size_t mask = looked_.size() - 1;
  for (size_t i = HashTriangle(triangle, mask);; i = (i + 1) & mask) {
    if (looked_[i].triangle == triangle) return &looked_[i];
    if (looked_[i].triangle < 0) return nullptr;
  }
}

// Finds or adds the entry of a triangle. The pointer holds until a later call grows the table.
WrapPathFinder::Looked* WrapPathFinder::Lookup(int triangle) {
  // The table doubles before it would become more than half full: 64 entries hold 32 triangles,
  // and the next call moves them to 128. Reinserting counts them again from zero and cannot
  // trigger another growth.
  if (2 * (lookedCount_ + 1) > looked_.size()) {
    std::vector<Looked> old = std::move(looked_);
    looked_.assign(std::max<size_t>(64, 2 * old.size()), Looked{});
    lookedCount_ = 0;
    for (const Looked& l : old)
      if (l.triangle >= 0) *Lookup(l.triangle) = l;
  }
  size_t mask = looked_.size() - 1;
  for (size_t i = HashTriangle(triangle, mask);; i = (i + 1) & mask) {
    if (looked_[i].triangle == triangle) return &looked_[i];
    if (looked_[i].triangle < 0) {
      looked_[i].triangle = triangle;
      ++lookedCount_;
      return &looked_[i];
    }
  }
}

// Group numbers are cache positions without a mesh index and triangle numbers with one. The group
// must exist, and with an index the reference is valid only until another group is made.
const WrapPathFinder::Group& WrapPathFinder::GroupAt(int group) const {
  if (!index_) return _edgeCache[static_cast<size_t>(group)];
  return indexedGroups_[static_cast<size_t>(Find(group)->slot)];
}

bool WrapPathFinder::HasGroup(int group) const {
  if (!index_) return group >= 0 && group < static_cast<int>(_edgeCache.size());
  const Looked* l = group >= 0 ? Find(group) : nullptr;
  return l && l->slot >= 0;
}

// Returns k itself or kNoGroup, and remembers both outcomes, so a triangle is cut once. The early
// returns below leave the slot at -1, which records that there is no group.
int WrapPathFinder::IndexedGroup(int k) {
  if (k < 0 || k >= index_->triangleCount()) return kNoGroup;
  size_t before = lookedCount_;
  Looked* it = Lookup(k);
  // An unchanged count means the triangle was already known; growth does not disturb this, because
  // rehashing restores the same count.
  if (lookedCount_ == before) return it->slot >= 0 ? k : kNoGroup;
  // What BuildEdgeCache does for triangle k.
  Vector3 v[3] = {_vertices[static_cast<size_t>(_triangles[3 * k])],
                  _vertices[static_cast<size_t>(_triangles[3 * k + 1])],
                  _vertices[static_cast<size_t>(_triangles[3 * k + 2])]};
  if (!_crossPlane.GetSide(v[0]) && !_crossPlane.GetSide(v[1]) && !_crossPlane.GetSide(v[2]))
    return kNoGroup;
  Group group{nullptr, nullptr};
  int count = 0;
  for (int i = 0; i < 3 && count < 2; ++i) {
    Vector3 a = v[i], b = v[(i + 1) % 3];
    if (_piecePlane.SameSide(a, b)) continue;
    edges_.push_back({a, b, k, i});
    group[count++] = &edges_.back();
  }
  bool degenerate = Same(v[0], v[1]) || Same(v[1], v[2]) || Same(v[0], v[2]);
  if (degenerate || count == 0) return kNoGroup;
  // The slot is taken before the append, so it is the position the new group gets.
  it->slot = static_cast<int>(indexedGroups_.size());
  indexedGroups_.push_back(group);
  return k;
}

int WrapPathFinder::FirstGroupAfter(int after) {
  // Only triangles with a corner ahead of the cross plane and corners on both sides of the
  // piece plane can have a group; the tree passes over the rest.
  const MeshIndex::Rule rules[2] = {
      {{_crossPlane.normal, _crossPlane.distance}, MeshIndex::Reject::kNotPositive},
      {{_piecePlane.normal, _piecePlane.distance}, MeshIndex::Reject::kOneSide}};
  std::vector<int> candidates;
  index_->ForEach(rules, 2, [&](int k) {
    if (k > after) candidates.push_back(k);
  });
  // The edge cache is in triangle order, so the lowest number must win whatever order the tree
  // visits. With `after` 7, visits to 12, 3 and 9 leave 9 and 12, and 9 is tried first.
  std::sort(candidates.begin(), candidates.end());
  for (int k : candidates)
    if (IndexedGroup(k) != kNoGroup) return k;
  return kNoGroup;
}

int WrapPathFinder::StartFromIndex() {
  // Where BuildEdgeCache starts: the hit triangle's group, or the group that would follow it in
  // the cache, or the first group, or a neighbour of a degenerate hit triangle.
  int h = _hitInfo.TriangleIndex;
  if (h < 0 || h >= index_->triangleCount()) return FirstGroupAfter(-1);
  Vector3 v[3] = {_vertices[static_cast<size_t>(_triangles[3 * h])],
                  _vertices[static_cast<size_t>(_triangles[3 * h + 1])],
                  _vertices[static_cast<size_t>(_triangles[3 * h + 2])]};
  if (!_crossPlane.GetSide(v[0]) && !_crossPlane.GetSide(v[1]) && !_crossPlane.GetSide(v[2]))
    return FirstGroupAfter(-1);
  bool degenerate = Same(v[0], v[1]) || Same(v[1], v[2]) || Same(v[0], v[2]);
  if (!degenerate) return IndexedGroup(h) != kNoGroup ? h : FirstGroupAfter(h);
  // The first cut side alone decides, as group[0] does in BuildEdgeCache. If no side is cut, the
  // loop falls through to the first group of the mesh.
  for (int i = 0; i < 3; ++i) {
    Vector3 a = v[i], b = v[(i + 1) % 3];
    if (_piecePlane.SameSide(a, b)) continue;
    edges_.push_back({a, b, h, i});
    Neighbour n = FindNeighbour(&edges_.back());
    return n.group >= 0 ? n.group : kNoGroup;
  }
  return FirstGroupAfter(-1);
}

WrapPathFinder::Neighbour WrapPathFinder::SharedNeighbour(const Edge* edge) {
  const int* first = nullptr;
  const int* last = nullptr;
  if (!index_->SharedEdges(ropetol::kSqrNone, edge->TriangleIndex, edge->Side, &first, &last))
    return {};
  // Ascending triangle numbers: the first that matches is the one the scan would find.
  for (const int* p = first; p < last; ++p) {
    // Entries number the sides of all triangles, three to a triangle, so 17 belongs to triangle 5.
    int k = *p / 3;
    // IndexedGroup has to run before MatchGroup, which reads the group and does not make it.
    if (k == edge->TriangleIndex || IndexedGroup(k) == kNoGroup) continue;
    if (Neighbour n = MatchGroup(k, edge); n.group >= 0) return n;
  }
  return {};
}

// ---- the edge cache's neighbour search

WrapPathFinder::Neighbour WrapPathFinder::FindNeighbour(const Edge* edge) {
  if (index_) return SharedNeighbour(edge);
  // Small caches are cheaper to scan than to index.
  if (search_ == NeighbourSearch::kAuto && scanned_ > std::max<size_t>(_edgeCache.size(), 256)) {
    // Switching in mid-walk does not change the result, because scan and index both return the
    // first matching group in cache order.
    BuildIndex();
    search_ = NeighbourSearch::kIndexed;
  }
  return search_ == NeighbourSearch::kIndexed ? IndexedNeighbour(edge) : ScanNeighbour(edge);
}

// On a match, returns the group's other edge, through which the contour leaves the triangle. That
// edge is null for a group with a single cut, so a match shows in `group` and the end of the
// contour in `edge`.
WrapPathFinder::Neighbour WrapPathFinder::MatchGroup(int g, const Edge* edge) const {
  const Group& group = GroupAt(g);
  // An edge would match itself here and send the walk back through the triangle it came from.
  if (group[0] == edge || group[1] == edge) return {};
  if (group[0] && SameEnds(*group[0], *edge)) return {group[1], g};
  if (group[1] && SameEnds(*group[1], *edge)) return {group[0], g};
  return {};
}

WrapPathFinder::Neighbour WrapPathFinder::ScanNeighbour(const Edge* edge) {
  for (size_t g = 0; g < _edgeCache.size(); ++g)
    if (Neighbour n = MatchGroup(static_cast<int>(g), edge); n.group >= 0) {
      // A match at position 9 cost ten groups; this sum decides when kAuto builds its index.
      scanned_ += g + 1;
      return n;
    }
  scanned_ += _edgeCache.size();
  return {};
}

WrapPathFinder::Neighbour WrapPathFinder::IndexedNeighbour(const Edge* edge) const {
  if (bucketHeads_.empty() || !Finite(edge->Vertex1) || !Finite(edge->Vertex2)) return {};
  // A matching group's edge starts near one of this edge's ends; the first such group in cache
  // order is the one the scan would find.
  int best = INT_MAX;
  size_t mask = bucketHeads_.size() - 1;
  // Two ends with eight cells each make 16 lookups. Cells that fall into the same bucket repeat
  // candidates, which the minimum absorbs.
  for (Vector3 end : {edge->Vertex1, edge->Vertex2}) {
    int64_t x[2], y[2], z[2];
    NearCells(end.x, x);
    NearCells(end.y, y);
    NearCells(end.z, z);
    for (int64_t cx : x)
      for (int64_t cy : y)
        for (int64_t cz : z)
          for (int e = bucketHeads_[HashCell(cx, cy, cz) & mask]; e >= 0;
               e = indexEntries_[static_cast<size_t>(e)].next) {
            int g = indexEntries_[static_cast<size_t>(e)].group;
            if (g < best && MatchGroup(g, edge).group >= 0) best = g;
          }
  }
  return best == INT_MAX ? Neighbour{} : MatchGroup(best, edge);
}

// With a mesh index this may make the group; without one it merely searches the cache.
int WrapPathFinder::GroupOfTriangle(int triangle) {
  if (index_) return IndexedGroup(triangle);
  if (search_ == NeighbourSearch::kScan) {
    for (size_t g = 0; g < _edgeCache.size(); ++g)
      if (_edgeCache[g][0]->TriangleIndex == triangle) return static_cast<int>(g);
    return -1;
  }
  // Groups are appended in triangle order, at most one per triangle.
  auto at = std::lower_bound(_edgeCache.begin(), _edgeCache.end(), triangle,
                             [](const Group& g, int t) { return g[0]->TriangleIndex < t; });
  return at != _edgeCache.end() && (*at)[0]->TriangleIndex == triangle
             ? static_cast<int>(at - _edgeCache.begin())
             : -1;
}

// Trust `point` only when the result is true, since it is also written when the crossing turns out
// to lie behind the cross plane.
bool WrapPathFinder::CrossingPoint(const Edge* edge, Vector3& point) const {
  if (!edge) return false;
  Vector3 v1 = edge->Vertex1, v2 = edge->Vertex2;
  if (_piecePlane.SameSide(v1, v2)) return false;
  if (!_crossPlane.GetSide(v1) && !_crossPlane.GetSide(v2)) return false;
  Ray ray(v1, v2 - v1);
  float enter = 0;
  if (!_piecePlane.Raycast(ray, enter)) {
    // The start vertex may lie on the plane itself.
    if (std::fabs(Vector3::Dot(_piecePlane.normal, v1) + _piecePlane.distance) > 1e-6f)
      return false;
    // Distance 0 makes the start vertex itself the crossing.
    enter = 0;
  }
  point = ray.GetPoint(enter);
  // One end ahead of the cross plane does not put the crossing there too, so the crossing is
  // tested itself.
  return _crossPlane.GetSide(point);
}

bool WrapPathFinder::WalkContour(int group, std::vector<std::shared_ptr<WrapPoint>>& out) {
  // A missing group is an empty contour, not a failure, so the caller goes on to its ray.
  if (!HasGroup(group)) return true;
  std::vector<std::shared_ptr<WrapPoint>> walk;
  Vector3 point;
  const Group& start = GroupAt(group);
  // The walk leaves the start triangle through this edge, so the contour is followed in one
  // direction. The second edge may be null, which CrossingPoint turns down.
  const Edge* edge = CrossingPoint(start[0], point) ? start[0] : start[1];
  while (CrossingPoint(edge, point)) {
    auto wrap = std::make_shared<WrapPoint>();
    wrap->Origin = point;
    wrap->LocalShift = _crossPlane.normal;
    wrap->Parent = _gameObject.ref();
    walk.push_back(wrap);
    Neighbour next = FindNeighbour(edge);
    if (!next.edge) break;
    // A contour that closes on itself ahead of the cross plane would not run out of neighbours;
    // this ends it, and the points gathered in `walk` are dropped.
    if (walk.size() >= kMaxContour) return false;
    edge = next.edge;
  }
  out.insert(out.end(), walk.begin(), walk.end());
  return true;
}

// Follows the contour at the hit, then casts towards the back end to find where the object is
// entered again, as with a hollow or forked shape, and follows that contour too. It stops when the
// ray misses or meets a triangle without a group.
std::vector<std::shared_ptr<WrapPoint>> WrapPathFinder::CollectCrossPoints(int group) {
  std::vector<std::shared_ptr<WrapPoint>> points;
  Vector3 s = _hitInfo.Point;
  Vector3 b = _pieceInfo.BackBandPoint;
  for (;;) {
    // One contour that is too long also discards the contours found before it, leaving no bends.
    if (!WalkContour(group, points)) return {};
    Vector3 toBack = b - s;
    float length = toBack.magnitude();
    Ray ray(s + ropemath::Normalize(toBack) * ropetol::kContourRayStart, toBack);
    HitInfo hit;
    if (!Geometry::TryRaycast(ray, &_gameObject, length, hit)) break;
    int next = GroupOfTriangle(hit.TriangleIndex);
    if (next < 0) break;
    s = hit.Point;
    group = next;
  }
  return points;
}

// Works from the front end: picks the point that has no other outside the line to it, makes it the
// new start and repeats until nothing lies outside the straight line to the back end.
std::vector<std::shared_ptr<WrapPoint>> WrapPathFinder::PullString(
    std::vector<std::shared_ptr<WrapPoint>> cross) const {
  std::vector<std::shared_ptr<WrapPoint>> path;
  Vector3 s = _localPiecePoints[3];
  Vector3 n = _piecePlane.normal;
  Vector3 l1 = _localPiecePoints[1];
  while (!cross.empty()) {
    // Adding the normal stands this plane upright on the piece plane, so its sides are the two
    // sides of the line from s to the back end.
    RopePlane toBack = Geometry::GetPlane(s, l1, s + n);
    bool anyAhead = false;
    for (auto& c : cross) anyAhead = anyAhead || toBack.GetSide(c->Origin);
    if (!anyAhead) break;

    size_t chosen = cross.size();
    size_t fewest = 0;
    int fewestCount = -1;
    for (size_t i = 0; i < cross.size() && chosen == cross.size(); ++i) {
      RopePlane through = Geometry::GetPlane(s, cross[i]->Origin, s + n);
      int count = 0;
      for (size_t j = 0; j < cross.size(); ++j)
        if (j != i && through.GetSide(cross[j]->Origin)) ++count;
      if (count == 0) chosen = i;
      if (fewestCount < 0 || count < fewestCount) {
        fewestCount = count;
        fewest = i;
      }
    }
    // When points lie all round s, each can have another outside it, as with three points 120
    // degrees apart. The first point outside the least bad line is taken then.
    if (chosen == cross.size()) {
      RopePlane through = Geometry::GetPlane(s, cross[fewest]->Origin, s + n);
      for (size_t j = 0; j < cross.size() && chosen == cross.size(); ++j)
        if (j != fewest && through.GetSide(cross[j]->Origin)) chosen = j;
      if (chosen == cross.size()) chosen = fewest;
    }
    path.push_back(cross[chosen]);
    s = cross[chosen]->Origin;
    // Points earlier on the contour go together with the chosen one: choosing position 2 of 4
    // leaves one. At least one point goes on each pass, so the loop ends.
    cross.erase(cross.begin(), cross.begin() + static_cast<long>(chosen) + 1);
  }
  return path;
}

}  // namespace wrapple
