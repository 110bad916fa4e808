#include "hand/rope_wrap_path_finder.h"

#include <cmath>

#include "engine/object.h"

namespace wrapple {

namespace {

constexpr float kSameSqr = 9.9999994e-11f;
constexpr size_t kMaxContour = 61;

bool Same(Vector3 a, Vector3 b) {
  return (a - b).sqrMagnitude() < kSameSqr;
}

bool SameEnds(const Edge& a, const Edge& b) {
  return (Same(a.Vertex1, b.Vertex1) && Same(a.Vertex2, b.Vertex2)) ||
         (Same(a.Vertex1, b.Vertex2) && Same(a.Vertex2, b.Vertex1));
}

}  // namespace

WrapPathFinder::WrapPathFinder(GameObject& gameObject, const PieceInfo& pieceInfo,
                               const HitInfo& hitInfo, Vector3 thirdPoint,
                               const std::vector<int>& triangles,
                               const std::vector<Vector3>& vertices, float sqrTreshold)
    : _gameObject(gameObject),
      _pieceInfo(pieceInfo),
      _hitInfo(hitInfo),
      _triangles(triangles),
      _vertices(vertices),
      _sqrTreshold(sqrTreshold) {
  const Transform& t = gameObject.transform();
  _localPiecePoints = {t.InverseTransformPoint(pieceInfo.PrevFrontBandPoint),
                       t.InverseTransformPoint(pieceInfo.BackBandPoint),
                       t.InverseTransformPoint(pieceInfo.PrevBackBandPoint),
                       t.InverseTransformPoint(pieceInfo.FrontBandPoint)};
  Vector3 l1 = _localPiecePoints[1], l3 = _localPiecePoints[3];
  _piecePlane = Geometry::GetPlane(l1, l3, thirdPoint);
  _crossPlane = Geometry::GetPlane(l3, l1, l1 + _piecePlane.normal);
}

std::vector<std::shared_ptr<WrapPoint>> WrapPathFinder::Find() {
  int start = BuildEdgeCache();
  return PullString(CollectCrossPoints(start));
}

int WrapPathFinder::BuildEdgeCache() {
  int start = 0;
  const Edge* degenerateStart = nullptr;
  int triangleCount = static_cast<int>(_triangles.size() / 3);
  for (int k = 0; k < triangleCount; ++k) {
    Vector3 v[3] = {_vertices[_triangles[3 * k]], _vertices[_triangles[3 * k + 1]],
                    _vertices[_triangles[3 * k + 2]]};
    if (!_crossPlane.GetSide(v[0]) && !_crossPlane.GetSide(v[1]) && !_crossPlane.GetSide(v[2]))
      continue;
    Group group{nullptr, nullptr};
    int count = 0;
    for (int i = 0; i < 3 && count < 2; ++i) {
      Vector3 a = v[i], b = v[(i + 1) % 3];
      if (_piecePlane.SameSide(a, b)) continue;
      edges_.push_back({a, b, k});
      group[count++] = &edges_.back();
    }
    bool degenerate = Same(v[0], v[1]) || Same(v[1], v[2]) || Same(v[0], v[2]);
    if (k == _hitInfo.TriangleIndex) {
      if (!degenerate)
        start = static_cast<int>(_edgeCache.size());
      else if (count > 0)
        degenerateStart = group[0];
    }
    if (!degenerate && count > 0) _edgeCache.push_back(group);
  }
  if (degenerateStart) {
    Neighbour n = FindNeighbour(degenerateStart);
    start = n.group >= 0 ? n.group : static_cast<int>(_edgeCache.size());
  }
  return start;
}

WrapPathFinder::Neighbour WrapPathFinder::FindNeighbour(const Edge* edge) const {
  for (size_t g = 0; g < _edgeCache.size(); ++g) {
    const Group& group = _edgeCache[g];
    if (group[0] == edge || group[1] == edge) continue;
    if (group[0] && SameEnds(*group[0], *edge)) return {group[1], static_cast<int>(g)};
    if (group[1] && SameEnds(*group[1], *edge)) return {group[0], static_cast<int>(g)};
  }
  return {};
}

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
    enter = 0;
  }
  point = ray.GetPoint(enter);
  return _crossPlane.GetSide(point);
}

bool WrapPathFinder::WalkContour(int group, std::vector<std::shared_ptr<WrapPoint>>& out) const {
  if (group < 0 || group >= static_cast<int>(_edgeCache.size())) return true;
  std::vector<std::shared_ptr<WrapPoint>> walk;
  Vector3 point;
  const Edge* edge =
      CrossingPoint(_edgeCache[group][0], point) ? _edgeCache[group][0] : _edgeCache[group][1];
  while (CrossingPoint(edge, point)) {
    auto wrap = std::make_shared<WrapPoint>();
    wrap->Origin = point;
    wrap->LocalShift = _crossPlane.normal;
    wrap->Parent = _gameObject.ref();
    walk.push_back(wrap);
    Neighbour next = FindNeighbour(edge);
    if (!next.edge) break;
    if (walk.size() >= kMaxContour) return false;
    edge = next.edge;
  }
  out.insert(out.end(), walk.begin(), walk.end());
  return true;
}

std::vector<std::shared_ptr<WrapPoint>> WrapPathFinder::CollectCrossPoints(int group) const {
  std::vector<std::shared_ptr<WrapPoint>> points;
  Vector3 s = _hitInfo.Point;
  Vector3 b = _pieceInfo.BackBandPoint;
  for (;;) {
    if (!WalkContour(group, points)) return {};
    Vector3 toBack = b - s;
    float length = toBack.magnitude();
    Ray ray(s + ropemath::Normalize(toBack) * 0.01f, toBack);
    HitInfo hit;
    if (!Geometry::TryRaycast(ray, &_gameObject, length, hit)) break;
    int next = -1;
    for (size_t g = 0; g < _edgeCache.size() && next < 0; ++g)
      if (_edgeCache[g][0]->TriangleIndex == hit.TriangleIndex) next = static_cast<int>(g);
    if (next < 0) break;
    s = hit.Point;
    group = next;
  }
  return points;
}

std::vector<std::shared_ptr<WrapPoint>> WrapPathFinder::PullString(
    std::vector<std::shared_ptr<WrapPoint>> cross) const {
  std::vector<std::shared_ptr<WrapPoint>> path;
  Vector3 s = _localPiecePoints[3];
  Vector3 n = _piecePlane.normal;
  Vector3 l1 = _localPiecePoints[1];
  while (!cross.empty()) {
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
    if (chosen == cross.size()) {
      RopePlane through = Geometry::GetPlane(s, cross[fewest]->Origin, s + n);
      for (size_t j = 0; j < cross.size() && chosen == cross.size(); ++j)
        if (j != fewest && through.GetSide(cross[j]->Origin)) chosen = j;
      if (chosen == cross.size()) chosen = fewest;
    }
    path.push_back(cross[chosen]);
    s = cross[chosen]->Origin;
    cross.erase(cross.begin(), cross.begin() + static_cast<long>(chosen) + 1);
  }
  return path;
}

}  // namespace wrapple
