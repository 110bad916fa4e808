#pragma once

#include <memory>
#include <vector>

#include "hand/rope_types.h"

namespace wrapple {

class GameObject;
struct Mesh;

// One attempt to bend a swept piece around the object it swept across.
class GameObjectWraper {
 public:
  GameObjectWraper(const PieceInfo& pieceInfo, const HitInfo& hitInfo1, const HitInfo& hitInfo2);

  // The new band points from the piece's front to its back, placed in the world; empty when the
  // piece should stay straight this frame.
  std::vector<std::shared_ptr<WrapPoint>> GetWrapPoints();

 private:
  std::vector<std::shared_ptr<WrapPoint>> Search();
  Vector3 VelocityOfObject(Vector3 worldPoint) const;
  Vector3 VelocityOfPiece(float relation) const;

  GameObject* _gameObject = nullptr;
  Piece* _piece = nullptr;
  PieceInfo _pieceInfo;
  HitInfo _hitInfo;
  std::shared_ptr<const Mesh> mesh_;  // held, not copied: a wrap attempt only reads it
  const std::vector<int>* _triangles;
  const std::vector<Vector3>* _vertices;
  float _frontToHitToBackRelation1 = 0;
  float _frontToHitToBackRelation2 = 0;
  Vector3 _hipPoint1;
  Vector3 _hipPoint2;
  float _sqrTreshold = 0;
  std::vector<std::shared_ptr<WrapPoint>> path_;  // kept so that a failure returns what was found
};

}  // namespace wrapple
