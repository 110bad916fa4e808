#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "hand/rope_ray_filter.h"
#include "hand/rope_types.h"

namespace wrapple {

class Material;
class MeshFilter;
class MeshRenderer;
class Piece;

// The character's arm: a chain of straight pieces from the front end (the shoulder) to the back
// end (the hand) that bends around what it sweeps across and straightens when it swings back.
class RopeBase : public Component {
 public:
  BodyType _body = BodyType::FiniteSegments;
  std::shared_ptr<Material> _material;
  Ref<GameObject> _frontEnd;
  Ref<GameObject> _backEnd;
  float Threshold = 0.1f;
  float WrapDistance = 0.05f;
  std::string _pieceInstance;  // template paths; empty makes plain objects
  std::string BendInstance;
  float _width = 0.2f;
  Axis ExtendAxis = Axis::X;
  ::wrapple::TexturingMode TexturingMode = ::wrapple::TexturingMode::None;
  ::wrapple::UVLocation UVLocation = ::wrapple::UVLocation::AlongU;
  float Tiling = 1;
  AnchoringMode _anchoringMode = AnchoringMode::None;
  float ElasticModulus = 0;
  bool _isDestroyed = false;
  std::string _ignoreLayer;
  int IgnoreLayer = 0;  // mask of _ignoreLayer
  int MaxPieceCount = 30;
  bool NotBendOnObject = false;
  Ref<Piece> _frontPiece;
  Ref<Piece> _backPiece;
  float _initialLength = 0;
  std::vector<std::function<void(ObjectWrapEventArgs&)>> ObjectWrap;
  // The level hears of each bend made (the new piece) and released (null) ...
  std::function<void(GameObject* piece)> onPiecesChanged;
  // ... and of a sweep across a deadly object while the level is in play, at the point met.
  std::function<void(GameObject& deadly, Vector3 point)> onSweptDeadly;
  Color armColor{249 / 255.0f, 197 / 255.0f, 155 / 255.0f, 1};  // skin

  int GetPiecesCount() const;
  float GetRopeLength() const;
  void CutRope(float length, Direction dir);
  void SetArmColor(Color color);
  // From the end of this update on, the arm keeps the shape it has: no bend is made or let go,
  // and only its shoulder end follows the figure, so a lost level shows the arm as it was hit.
  void HoldPose();

  // One update of the whole chain.
  void MainUpdate();
  // Bends the pieces from `piece` to the back end around what they swept across.
  void BandRope(Piece* piece);
  // The sweep test: two hits on the object the piece swept across since the last update.
  bool TryGetIntersect(PieceInfo& pieceInfo, HitInfo& hitInfo1, HitInfo& hitInfo2);
  // Whether a ray from start towards stop, as long as their distance, meets `object`.
  bool IsIntersection(Vector3 start, Vector3 stop, GameObject* object) const;
  // Asks the handlers; false when one of them cancels the wrap.
  bool RaiseObjectWrap(GameObject* object, const std::vector<Vector3>& points);
  // Tells the level of a new bend (its piece) or a released one (null).
  void PieceListChanged(GameObject* piece) const;

  // A piece object from the piece template, under the rope.
  Piece* CreatePiece();
  // A joint object from the joint template; empty without a template.
  GameObject* CreateBend();
  int PieceLayer() const;

  void OnEnable() override;
  void OnDestroy() override;

 private:
  void ValidateIgnoreLayer();
  void CreateFirstPiece();
  void PlaceBandPoints();
  void UpdateLengths(bool resetPrevious);
  void MergePass(Piece* piece);
  void BendPieces(Piece* piece);
  // Inserts the wrap path found for a swept piece; returns the last new piece, if any.
  Piece* Bend(Piece& piece, const PieceInfo& info, const HitInfo& hit1, const HitInfo& hit2);
  // The piece's movement since the last update in steps no longer than Threshold, in a buffer
  // kept for the next piece.
  const std::vector<std::pair<Vector3, Vector3>>& GetPieceMoveStages(const PieceInfo& info);
  bool BendMoved(const Piece& piece) const;
  // Whether the bend at `bend` still holds the arm between e1 and e2.
  bool CheckKnee(Vector3 e1, const WrapPoint& bend, Vector3 e2) const;
  void Merge(Piece& front, Piece& back);
  void CutRopeNotAnchoring(float length, Direction dir);
  void Anchoring();
  void Pendulum();
  void ElasticPull();
  void Draw();
  void DrawLook();

  MeshFilter* meshFilter_ = nullptr;
  MeshRenderer* meshRenderer_ = nullptr;
  // The arm reads as a limb: a darker rim drawn under it and a thin highlight along it, both
  // taking their colour from the arm's own.
  MeshFilter* edgeFilter_ = nullptr;
  MeshRenderer* edgeRenderer_ = nullptr;
  MeshFilter* shineFilter_ = nullptr;
  MeshRenderer* shineRenderer_ = nullptr;
  std::vector<Vector3> shinePoints_;
  std::vector<std::pair<Vector3, Vector3>> stages_;
  RopeRayFilter rayFilter_;
  bool sweeping_ = false;  // inside the bend pass
  int bendRoom_ = 0;       // pieces the bend pass may still add before MaxPieceCount
  std::vector<Vector3> drawPoints_;
  bool holdRequested_ = false;
  bool poseHeld_ = false;
  std::vector<Vector3> heldPoints_;  // the band points as held, world space
};

// The level's arm: one update per frame, nothing per physics step.
class Rope : public RopeBase {
 public:
  void Update() override { MainUpdate(); }
};

}  // namespace wrapple
