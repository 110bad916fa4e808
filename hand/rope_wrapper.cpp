/*
 * Turns the contact between a moving piece and an object into band points that bend the piece
 * round it. GetWrapPoints runs Search and then places the found points in world space. Search
 * tells from the relative velocity which side the piece came from, runs a WrapPathFinder on the
 * swept piece, and runs it again on the straight stretches before and after the path. path_ holds
 * the latest path, so an exception midway leaves a usable one.
 */
#include "hand/rope_wrapper.h"

#include <algorithm>
#include <exception>

#include "engine/log.h"
#include "engine/physics/mesh.h"
#include "engine/physics/rigidbody.h"
#include "engine/time.h"
#include "hand/rope.h"
#include "hand/rope_geometry.h"
#include "hand/rope_piece.h"
#include "hand/rope_wrap_path_finder.h"

namespace wrapple {

// The first hit supplies the object and the triangle to start from; the second adds just its
// point.
GameObjectWraper::GameObjectWraper(const PieceInfo& pieceInfo, const HitInfo& hitInfo1,
                                   const HitInfo& hitInfo2)
    : _gameObject(hitInfo1.GameObject),
      _piece(pieceInfo.Piece),
      _pieceInfo(pieceInfo),
      _hitInfo(hitInfo1),
      _hipPoint1(hitInfo1.Point),
      _hipPoint2(hitInfo2.Point) {
  float span = Vector3::Distance(pieceInfo.FrontBandPoint, pieceInfo.BackBandPoint);
  if (span > 0) {
    // Where the hit lies along the piece, 0 at the front and 1 at the back: 1 unit from the front
    // of a piece 4 long gives 0.25. A piece without length skips the division.
    _frontToHitToBackRelation1 = Vector3::Distance(pieceInfo.FrontBandPoint, _hipPoint1) / span;
    _frontToHitToBackRelation2 = Vector3::Distance(pieceInfo.FrontBandPoint, _hipPoint2) / span;
  }
  if (_gameObject)
    if (auto* filter = _gameObject->GetComponent<MeshFilter>()) mesh_ = filter->sharedMesh;
  // Static, so the pointers to its empty lists stay valid; an object without a mesh then simply
  // has no triangles to cut.
  static const Mesh kNoMesh;
  _triangles = mesh_ ? &mesh_->triangles : &kNoMesh.triangles;
  _vertices = mesh_ ? &mesh_->vertices : &kNoMesh.vertices;
  if (_piece)
    if (RopeBase* rope = _piece->_rope.get()) _sqrTreshold = rope->Threshold * rope->Threshold;
}

std::vector<std::shared_ptr<WrapPoint>> GameObjectWraper::GetWrapPoints() {
  if (!_gameObject || !_piece || !_piece->_rope) return {};
  try {
    path_ = Search();
  } catch (const std::exception& e) {
    // A triangle naming a missing vertex ends up here. path_ then keeps what Search last stored,
    // and those points are still placed below.
    Debug::LogError(std::string("Exception: ") + e.what());
  }
  float push = _piece->_rope->WrapDistance;
  for (auto& point : path_) point->SetPointInWorldSpace(_gameObject->transform(), push);
  return path_;
}

// An object that moves itself answers first, then the hit's rigidbody; with neither, it counts as
// standing still.
Vector3 GameObjectWraper::VelocityOfObject(Vector3 worldPoint) const {
  if (IRopeInteraction* interaction = FindRopeInteraction(*_gameObject))
    return interaction->GetPointVelocity(worldPoint);
  if (_hitInfo.Rigidbody) return _hitInfo.Rigidbody->GetPointVelocity(worldPoint);
  return {};
}

Vector3 GameObjectWraper::VelocityOfPiece(float relation) const {
  float dt = static_cast<float>(TimeState::kFixedDeltaTime);
  Vector3 front = _piece->FrontBandPoint->PositionInWorldSpace;
  Vector3 vB = (_piece->BackBandPoint->PositionInWorldSpace - _piece->PrevBackBandPoint) / dt;
  Vector3 vF = (front - _piece->PrevFrontBandPoint) / dt;
  if (_piece->LastWrapPointPosition) vF += (front - *_piece->LastWrapPointPosition) / dt;
  // Blends the end velocities by position: 2 at the front and 6 at the back give 3 at relation
  // 0.25. The clamp keeps a hit beyond an end from extrapolating.
  return vF + (vB - vF) * std::clamp(relation, 0.0f, 1.0f);
}

std::vector<std::shared_ptr<WrapPoint>> GameObjectWraper::Search() {
  const Transform& t = _gameObject->transform();
  // Object velocity minus piece velocity points to where the piece came from. A piece moving at 3
  // along x against a resting object gives -6 along x over both hits. Added to the hit point, it
  // serves as a direction, so its size is not a distance.
  Vector3 d = (VelocityOfObject(_hipPoint1) - VelocityOfPiece(_frontToHitToBackRelation1)) +
              (VelocityOfObject(_hipPoint2) - VelocityOfPiece(_frontToHitToBackRelation2));
  if (d == Vector3::zero()) return {};  // no relative motion: the side cannot be told
  const MeshIndex* index = mesh_ && Geometry::useMeshIndex ? &mesh_->Index() : nullptr;
  WrapPathFinder finder(*_gameObject, _pieceInfo, _hitInfo, t.InverseTransformPoint(_hipPoint1 + d),
                        *_triangles, *_vertices, _sqrTreshold, NeighbourSearch::kAuto, index);
  std::vector<std::shared_ptr<WrapPoint>> path = finder.Find();
  // Stored before the outer searches, so if one of them throws, the main path survives.
  path_ = path;
  if (path.empty()) return {};

  // A path folding back along the previous piece would wrap the arm onto itself.
  if (path.size() >= 2)
    if (Piece* front = _piece->FrontPiece.get()) {
      // Runs from this piece's front end to that of the piece before it, in the object's space
      // like the path's points, so that the angle compares like with like.
      Vector3 back = t.InverseTransformPoint(front->FrontBandPoint->PositionInWorldSpace) -
                     t.InverseTransformPoint(_piece->FrontBandPoint->PositionInWorldSpace);
      Vector3 first = path[1]->Origin - path[0]->Origin;
      if (static_cast<double>(back.magnitude()) * first.magnitude() < ropetol::kNoAngleProduct ||
          ropemath::Angle(back, first) < ropetol::kFoldBackDegrees)
        return {};
    }

  // The straight pieces out to the path may cut the object again; bend those as well.
  float push = std::max(_piece->_rope->WrapDistance, ropetol::kMinSurfaceGap);
  // Lifts the path's ends off the surface, so the stretches tested below do not start or end on
  // it.
  Vector3 shift = ropemath::Normalize(t.rotation() * finder.crossPlane().normal) * push;
  Vector3 wf = t.TransformPoint(path.front()->Origin) + shift;
  Vector3 wl = t.TransformPoint(path.back()->Origin) + shift;
  auto outer = [&](Vector3 from, Vector3 to, Vector3 third) {
    std::vector<std::shared_ptr<WrapPoint>> points;
    HitInfo hit;
    Ray ray(from, to - from);
    if (!Geometry::TryRaycast(ray, _gameObject, Vector3::Distance(from, to), hit)) return points;
    // A stretch has not moved, so its previous and current ends are the same; `third` alone tells
    // the finder the side.
    PieceInfo info{from, to, from, to, _piece};
    WrapPathFinder again(*_gameObject, info, hit, t.InverseTransformPoint(third), *_triangles,
                         *_vertices, _sqrTreshold, NeighbourSearch::kAuto, index);
    return again.Find();
  };
  auto before = outer(_piece->FrontBandPoint->PositionInWorldSpace, wf, _pieceInfo.FrontBandPoint);
  auto after = outer(wl, _piece->BackBandPoint->PositionInWorldSpace, _pieceInfo.BackBandPoint);
  // The order runs from front to back: bends before the path, the path, bends after it.
  path.insert(path.begin(), before.begin(), before.end());
  path.insert(path.end(), after.begin(), after.end());
  path_ = path;
  return path;
}

}  // namespace wrapple
