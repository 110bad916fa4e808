#pragma once

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "hand/rope_geometry.h"
#include "hand/rope_types.h"

namespace wrapple {

class GameObject;

// One mesh edge cut by the piece plane, with the number of its triangle.
struct Edge {
  Vector3 Vertex1;
  Vector3 Vertex2;
  int TriangleIndex = -1;
};

// Finds where a swept piece must bend around one object: cuts the object's mesh with the
// plane the piece moved in, follows the cut from triangle to triangle on the side the piece
// came from, and pulls the cut points tight like a string from the front towards the back.
class WrapPathFinder {
 public:
  // `thirdPoint` (local) fixes the piece plane and tells the side the piece came from.
  WrapPathFinder(GameObject& gameObject, const PieceInfo& pieceInfo, const HitInfo& hitInfo,
                 Vector3 thirdPoint, const std::vector<int>& triangles,
                 const std::vector<Vector3>& vertices, float sqrTreshold);

  // The band points in the object's space (Origin and LocalShift set); empty when none.
  std::vector<std::shared_ptr<WrapPoint>> Find();
  const RopePlane& crossPlane() const { return _crossPlane; }

 private:
  using Group = std::array<Edge*, 2>;  // the second is empty for a single cut edge
  struct Neighbour {
    Edge* edge = nullptr;
    int group = -1;
  };

  int BuildEdgeCache();
  Neighbour FindNeighbour(const Edge* edge) const;
  bool CrossingPoint(const Edge* edge, Vector3& point) const;
  // Appends the contour from `group` to `points`; false when it grew too long.
  bool WalkContour(int group, std::vector<std::shared_ptr<WrapPoint>>& points) const;
  std::vector<std::shared_ptr<WrapPoint>> CollectCrossPoints(int startGroup) const;
  std::vector<std::shared_ptr<WrapPoint>> PullString(
      std::vector<std::shared_ptr<WrapPoint>> crossPoints) const;

  GameObject& _gameObject;
  PieceInfo _pieceInfo;
  HitInfo _hitInfo;
  std::array<Vector3, 4> _localPiecePoints;
  RopePlane _piecePlane;
  RopePlane _crossPlane;
  const std::vector<int>& _triangles;
  const std::vector<Vector3>& _vertices;
  float _sqrTreshold;
  std::deque<Edge> edges_;  // owns the edges the groups point at
  std::vector<Group> _edgeCache;
};

}  // namespace wrapple
