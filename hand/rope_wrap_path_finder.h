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

// How the edge cache finds the group that shares an edge; all give the same groups. The scan
// walks the cache from its start on every contour step and is kept to check the others against.
// kAuto scans until that has cost about one pass over the cache (and more than a few hundred
// groups), then builds the index.
enum class NeighbourSearch { kAuto, kIndexed, kScan };

// Finds where a swept piece must bend around one object: cuts the object's mesh with the
// plane the piece moved in, follows the cut from triangle to triangle on the side the piece
// came from, and pulls the cut points tight like a string from the front towards the back.
class WrapPathFinder {
 public:
  // `thirdPoint` (local) fixes the piece plane and tells the side the piece came from.
  WrapPathFinder(GameObject& gameObject, const PieceInfo& pieceInfo, const HitInfo& hitInfo,
                 Vector3 thirdPoint, const std::vector<int>& triangles,
                 const std::vector<Vector3>& vertices, float sqrTreshold,
                 NeighbourSearch search = NeighbourSearch::kAuto);

  // The band points in the object's space (Origin and LocalShift set); empty when none.
  std::vector<std::shared_ptr<WrapPoint>> Find();
  const RopePlane& crossPlane() const { return _crossPlane; }
  // The cut points behind the piece, in contour order, before the string was pulled.
  const std::vector<std::shared_ptr<WrapPoint>>& crossPoints() const { return crossPoints_; }

 private:
  using Group = std::array<Edge*, 2>;  // the second is empty for a single cut edge
  struct Neighbour {
    Edge* edge = nullptr;
    int group = -1;
  };

  int BuildEdgeCache();
  void BuildIndex();
  Neighbour FindNeighbour(const Edge* edge);
  Neighbour ScanNeighbour(const Edge* edge);
  Neighbour IndexedNeighbour(const Edge* edge) const;
  // Takes the neighbour from `group` when it holds an edge with `edge`'s end points.
  Neighbour MatchGroup(int group, const Edge* edge) const;
  int GroupOfTriangle(int triangle) const;
  bool CrossingPoint(const Edge* edge, Vector3& point) const;
  // Appends the contour from `group` to `points`; false when it grew too long.
  bool WalkContour(int group, std::vector<std::shared_ptr<WrapPoint>>& points);
  std::vector<std::shared_ptr<WrapPoint>> CollectCrossPoints(int startGroup);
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
  // Handed over by the wrapper and kept with the other inputs, though no step reads it yet.
  [[maybe_unused]] float _sqrTreshold;
  std::deque<Edge> edges_;  // owns the edges the groups point at
  std::vector<Group> _edgeCache;
  std::vector<std::shared_ptr<WrapPoint>> crossPoints_;
  NeighbourSearch search_;
  // Edges hashed by the grid cell of their first end point; a bucket chain may hold other
  // cells too, every candidate is checked against the exact end point test.
  struct IndexEntry {
    int group;
    int next;
  };
  std::vector<int> bucketHeads_;
  std::vector<IndexEntry> indexEntries_;
  size_t scanned_ = 0;  // groups looked at by scans so far
};

}  // namespace wrapple
