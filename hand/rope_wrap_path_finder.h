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
class MeshIndex;

// One mesh edge cut by the piece plane, with the number of its triangle.
struct Edge {
  Vector3 Vertex1;
  Vector3 Vertex2;
  int TriangleIndex = -1;
  int Side = -1;  // 0: corners 0-1, 1: corners 1-2, 2: corners 2-0
};

// How the edge cache finds the group that shares an edge; all give the same groups. The scan
// walks the cache from its start on every contour step and is kept to check the others against.
// kAuto scans until that has cost about one pass over the cache (and more than a few hundred
// groups), then builds the index. With the mesh's own index (MeshIndex) none of these is used:
// the finder then looks only at the triangles its contour reaches.
enum class NeighbourSearch { kAuto, kIndexed, kScan };

// Finds where a swept piece must bend around one object: cuts the object's mesh with the
// plane the piece moved in, follows the cut from triangle to triangle on the side the piece
// came from, and pulls the cut points tight like a string from the front towards the back.
//
// Without a mesh index the cut is first gathered from every triangle into the edge cache (the
// literal search); with one, the same groups are made only for the triangles the walk reaches,
// their neighbours taken from the index's shared edges, and the points come out bit for bit the
// same.
class WrapPathFinder {
 public:
  // `thirdPoint` (local) fixes the piece plane and tells the side the piece came from. `index`,
  // when given, is the index of the mesh whose lists these are.
  WrapPathFinder(GameObject& gameObject, const PieceInfo& pieceInfo, const HitInfo& hitInfo,
                 Vector3 thirdPoint, const std::vector<int>& triangles,
                 const std::vector<Vector3>& vertices, float sqrTreshold,
                 NeighbourSearch search = NeighbourSearch::kAuto, const MeshIndex* index = nullptr);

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

  static constexpr int kNoGroup = -1;

  int BuildEdgeCache();
  // The walk over the mesh index: groups by triangle number, made when first reached.
  int StartFromIndex();
  int IndexedGroup(int triangle);
  // The lowest-numbered triangle above `after` that has a group; kNoGroup when none.
  int FirstGroupAfter(int after);
  Neighbour SharedNeighbour(const Edge* edge);
  const Group& GroupAt(int group) const;
  bool HasGroup(int group) const;
  void BuildIndex();
  Neighbour FindNeighbour(const Edge* edge);
  Neighbour ScanNeighbour(const Edge* edge);
  Neighbour IndexedNeighbour(const Edge* edge) const;
  // Takes the neighbour from `group` when it holds an edge with `edge`'s end points.
  Neighbour MatchGroup(int group, const Edge* edge) const;
  int GroupOfTriangle(int triangle);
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
  // The rope's threshold as the wrapper hands it over; the contour walk does not need it yet.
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
  size_t scanned_ = 0;                // groups looked at by scans so far
  const MeshIndex* index_ = nullptr;  // set only when the walk over it is used
  // Triangles looked at so far, hashed with open addressing: {triangle, slot in indexedGroups_
  // or -1 for none}; a triangle of -1 marks a free entry. A search looks at a few dozen.
  struct Looked {
    int triangle = -1;
    int slot = -1;
  };
  Looked* Lookup(int triangle);
  const Looked* Find(int triangle) const;
  std::vector<Looked> looked_;
  size_t lookedCount_ = 0;
  std::vector<Group> indexedGroups_;
};

}  // namespace wrapple
