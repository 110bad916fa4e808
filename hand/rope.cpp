/*
 * Keeps an arm as a linked chain of straight pieces between two end objects, bending it round
 * colliders and straightening it where they no longer hold it. An update places the points,
 * measures, merges needless bends, sweeps for new ones, then applies anchoring and elastic forces.
 * Merging and sweeping compare with the previous positions, so the length pass with the reset flag
 * has to come after them. Drawing comes last, from the live chain or from a frozen copy of its
 * points once the pose is held.
 */
#include "hand/rope.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <tuple>

#include "data/data_param.h"
#include "engine/check.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/mesh.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/time.h"
#include "hand/hand_control.h"
#include "hand/rope_geometry.h"
#include "hand/rope_mesh.h"
#include "hand/rope_piece.h"
#include "hand/rope_wrapper.h"

namespace wrapple {

namespace {

float FixedStep() {
  return static_cast<float>(TimeState::kFixedDeltaTime);
}

// Compares a speed, not a distance: with a step of 0.02, a shift of 0.001 becomes 0.05 and is
// tested as 0.0025.
bool Moved(Vector3 now, Vector3 before) {
  return ((now - before) / FixedStep()).sqrMagnitude() >= ropetol::kSqrNone;
}

// The arm's look, in widths of the arm: the rim around it, and the highlight along it, nudged
// towards the light at the top left.
constexpr float kEdgeWidth = 1.4f;
constexpr float kShineWidth = 0.28f;
constexpr Vector3 kShineShift{-0.15f, 0.17f, 0};

// Red shrinks least, so the rim gets warmer as well as darker; alpha stays.
Color Darker(Color c) {
  return {c.r * 0.62f, c.g * 0.55f, c.b * 0.52f, c.a};
}

// Moves each channel 55% of the way to white: 0.2 becomes 0.64 and 1 stays 1.
Color Lighter(Color c) {
  return {c.r + (1 - c.r) * 0.55f, c.g + (1 - c.g) * 0.55f, c.b + (1 - c.b) * 0.55f, c.a * 0.85f};
}

// A renderer of its own mesh on a child object of the arm, drawn in the arm's frame.
std::pair<MeshFilter*, MeshRenderer*> LookLayer(Engine& engine, Transform& arm, const char* name) {
  GameObject* layer = engine.CreateGameObject(name, &arm);
  auto* filter = layer->AddComponent<MeshFilter>();
  // A mesh and material of its own let each layer be rebuilt and tinted without touching the
  // arm's.
  filter->sharedMesh = std::make_shared<Mesh>();
  auto* renderer = layer->AddComponent<MeshRenderer>();
  renderer->material = std::make_shared<Material>(name, Color{});
  return {filter, renderer};
}

}  // namespace

// Two bends make three pieces; an arm not yet built counts 0.
int RopeBase::GetPiecesCount() const {
  int count = 0;
  for (Piece* p = _frontPiece.get(); p; p = p->BackPiece.get()) ++count;
  return count;
}

// Sums stored lengths, so the result is only as fresh as the last UpdateLength of each piece.
float RopeBase::GetRopeLength() const {
  float length = 0;
  for (Piece* p = _frontPiece.get(); p; p = p->BackPiece.get()) length += p->_length;
  return length;
}

// The colour is kept even without a renderer: CreateFirstPiece uses it when it has to make the
// material itself.
void RopeBase::SetArmColor(Color color) {
  armColor = color;
  if (meshRenderer_ && meshRenderer_->material) meshRenderer_->material->color = color;
}

// The layer is put right first because the first piece is created on it. An existing chain is
// kept, so enabling again does not build a second one.
void RopeBase::OnEnable() {
  ValidateIgnoreLayer();
  if (_frontEnd && _backEnd && !_frontPiece) CreateFirstPiece();
}

void RopeBase::OnDestroy() {
  _isDestroyed = true;
}

// Pieces are given this layer and the sweep casts against all the others. Ignoring "Default" would
// hide whatever lies on that layer from the sweep.
void RopeBase::ValidateIgnoreLayer() {
  const char* reason = nullptr;
  if (_ignoreLayer.empty())
    reason = "IgnoreLayer not setted.";
  else if (_ignoreLayer == "Default")
    reason = "IgnoreLayer couldn't be 'Default' layer.";
  else if (LayerMask::NameToLayer(_ignoreLayer) < 0)
    reason = "IgnoreLayer not exists in layers list.";
  if (reason) {
    Debug::LogWarning(std::string(reason) + " IgnoreLayer will be setted to 'Ignore Raycast'.");
    _ignoreLayer = "Ignore Raycast";
  }
  IgnoreLayer = LayerMask::GetMask({_ignoreLayer});
}

int RopeBase::PieceLayer() const {
  return std::max(LayerMask::NameToLayer(_ignoreLayer), 0);
}

// Callers use the result unchecked, so a missing template, or one without a Piece, still ends in a
// usable component.
Piece* RopeBase::CreatePiece() {
  GameObject* object = nullptr;
  if (!_pieceInstance.empty()) object = engine().Instantiate(_pieceInstance, &transform());
  if (!object) object = engine().CreateGameObject("Piece", &transform());
  Piece* piece = object->GetComponent<Piece>();
  return piece ? piece : object->AddComponent<Piece>();
}

GameObject* RopeBase::CreateBend() {
  if (BendInstance.empty()) return nullptr;
  return engine().Instantiate(BendInstance, &transform());
}

void RopeBase::CreateFirstPiece() {
  auto endPoint = [](GameObject* end) {
    auto point = std::make_shared<WrapPoint>();
    point->Parent = end->ref();
    point->SetPointInWorldSpace(0);
    return point;
  };
  Piece* piece = CreatePiece();
  // A single piece is both ends of the chain; CutRopeNotAnchoring recognises the last piece by
  // this.
  _frontPiece = MakeRef(piece);
  _backPiece = MakeRef(piece);
  piece->Init(endPoint(_frontEnd.get()), endPoint(_backEnd.get()), nullptr, nullptr, *this,
              PieceLayer(), true, false);
  // The length at creation becomes the limit that Anchoring enforces; CutRope lowers it later.
  if (_anchoringMode != AnchoringMode::None) _initialLength = GetRopeLength();
  if (!meshFilter_) {
    // Made in drawing order: the rim first, the arm, then its highlight.
    std::tie(edgeFilter_, edgeRenderer_) = LookLayer(engine(), transform(), "ArmEdge");
    meshFilter_ = gameObject().AddComponent<MeshFilter>();
    meshRenderer_ = gameObject().AddComponent<MeshRenderer>();
    meshRenderer_->material = _material ? _material : std::make_shared<Material>("arm", armColor);
    std::tie(shineFilter_, shineRenderer_) = LookLayer(engine(), transform(), "ArmShine");
  }
  Draw();
}

// Only a request: MainUpdate freezes the points after its merges, bends and cuts, so a
// half-finished shape is never held.
void RopeBase::HoldPose() {
  holdRequested_ = true;
}

void RopeBase::MainUpdate() {
  if (!_frontPiece) return;
  // A held arm is no longer measured, merged, bent or pulled, only redrawn.
  if (poseHeld_) {
    Draw();
    return;
  }
  PlaceBandPoints();
  UpdateLengths(false);
  // Merging comes before bending, so the pieces it removes make room under MaxPieceCount for new
  // bends.
  MergePass(_frontPiece.get());
  if (GetPiecesCount() < MaxPieceCount) BandRope(_frontPiece.get());
  Anchoring();
  ElasticPull();
  // Bends and cuts have changed the pieces, so they are measured again. Only this pass asks for
  // the reset, as the steps above still need the previous positions.
  UpdateLengths(true);
  if (holdRequested_) {
    poseHeld_ = true;
    // Positions are copied, so later changes to the chain cannot alter the held shape. Three
    // pieces give four points: the front, then each piece's back.
    heldPoints_.clear();
    heldPoints_.push_back(_frontPiece->FrontBandPoint->PositionInWorldSpace);
    for (Piece* p = _frontPiece.get(); p; p = p->BackPiece.get())
      heldPoints_.push_back(p->BackBandPoint->PositionInWorldSpace);
  }
  Draw();
}

// Each joint is placed as the back point of the piece before it. The last piece has no BackPiece,
// so its back point is an arm end and gets no wrap offset.
void RopeBase::PlaceBandPoints() {
  _frontPiece->FrontBandPoint->SetPointInWorldSpace(0);
  for (Piece* p = _frontPiece.get(); p; p = p->BackPiece.get())
    p->BackBandPoint->SetPointInWorldSpace(p->BackPiece ? WrapDistance : 0);
}

void RopeBase::UpdateLengths(bool resetPrevious) {
  for (Piece* p = _frontPiece.get(); p; p = p->BackPiece.get()) p->UpdateLength(resetPrevious);
}

// Prepares the state shared by one pass. The filter is renewed because objects may have moved
// since the last one, and sweeping_ lets TryGetIntersect rely on it. With a limit of 20 and 17
// pieces, bendRoom_ starts at 3.
void RopeBase::BandRope(Piece* piece) {
  rayFilter_.Invalidate();
  sweeping_ = true;
  bendRoom_ = std::max(MaxPieceCount - GetPiecesCount(), 0);
  BendPieces(piece);
  sweeping_ = false;
}

void RopeBase::BendPieces(Piece* piece) {
  for (Piece* p = piece; p;) {
    // Read before bending, since a bend puts new pieces behind this one.
    Piece* next = p->BackPiece.get();
    // TryGetIntersect may replace the previous front with LastWrapPointPosition. The saved value
    // is put back below, so the replacement serves a single sweep.
    Vector3 previousFront = p->PrevFrontBandPoint;
    PieceInfo info = p->MakePieceInfo();
    HitInfo hit1, hit2;
    if (TryGetIntersect(info, hit1, hit2)) {
      rayFilter_.Invalidate();  // what follows may move or make objects
      bool lose1 = hit1.GameObject->CompareTag("LoseObj");
      bool lose2 = hit2.GameObject && hit2.GameObject->CompareTag("LoseObj");
      // A deadly object never gets a bend. When nothing is being dragged it is reported and the
      // pass moves on to the next piece.
      if ((lose1 || lose2) && !DataParam::isDrag) {
        const HitInfo& lose = lose1 ? hit1 : hit2;
        if (onSweptDeadly) onSweptDeadly(*lose.GameObject, lose.Point);
      } else if (lose1 || lose2) {
        return;  // while dragging, a deadly sweep ends the pass for this update
      } else {
        Piece* last = Bend(*p, info, hit1, hit2);
        // Continues behind the last new piece, so pieces made in this pass are not swept until a
        // later one.
        if (last) next = last->BackPiece.get();
      }
    }
    p->LastWrapPointPosition.reset();
    p->PrevFrontBandPoint = previousFront;
    p = next;
  }
}

// Returns the last new piece, or null if the bend is refused. Every check comes before the first
// Knee, so a refusal leaves the chain as it was.
Piece* RopeBase::Bend(Piece& piece, const PieceInfo& info, const HitInfo& hit1,
                      const HitInfo& hit2) {
  std::vector<std::shared_ptr<WrapPoint>> points =
      GameObjectWraper(info, hit1, hit2).GetWrapPoints();
  if (points.empty()) return nullptr;
  GameObject* object = hit1.GameObject;
  Vector3 front = piece.FrontBandPoint->PositionInWorldSpace;
  Vector3 back = piece.BackBandPoint->PositionInWorldSpace;
  // The stretches from the piece's ends to the first and last wrap points must clear the object,
  // or the new pieces would cut through it.
  if (IsIntersection(front, points.front()->PositionInWorldSpace, object) ||
      IsIntersection(back, points.back()->PositionInWorldSpace, object))
    return nullptr;
  for (size_t i = 1; i < points.size(); ++i)
    if (IsIntersection(points[i - 1]->PositionInWorldSpace, points[i]->PositionInWorldSpace,
                       object)) {
      Debug::LogError(
          "======One or more pieces created from wrap path intersect game object. Wrapping "
          "will be canceled");
      return nullptr;
    }
  std::vector<std::shared_ptr<WrapPoint>> kept;
  Vector3 previous = front;
  // Points are compared with the last one kept, not the last one seen, so tiny steps add up until
  // one is far enough away. This keeps out pieces of almost no length.
  for (auto& point : points)
    if ((point->PositionInWorldSpace - previous).sqrMagnitude() >= ropetol::kSqrNone) {
      kept.push_back(point);
      previous = point->PositionInWorldSpace;
    }
  // The piece limit holds within the pass too: a path that would pass it is cut short there,
  // and the hand, finding the arm at its limit, lets all its bends go.
  if (kept.size() > static_cast<std::size_t>(bendRoom_)) kept.resize(bendRoom_);
  std::vector<Vector3> positions;
  for (auto& point : kept) positions.push_back(point->PositionInWorldSpace);
  // Handlers are shown the path as already cut to the limit, and can still cancel while nothing
  // has changed.
  if (kept.empty() || !RaiseObjectWrap(object, positions)) return nullptr;
  Piece* current = &piece;
  // Each knee is made on the piece the previous one returned, so the points have to run from front
  // to back.
  for (auto& point : kept) current = current->Knee(point);
  // Later pieces in the same pass share what is left: 3 free places less 2 points leave 1.
  bendRoom_ -= static_cast<int>(kept.size());
  return current;
}

// Breaks the piece's motion into steps, so a fast arm cannot jump over a thin object. The returned
// list is a reused buffer, valid until the next call.
const std::vector<std::pair<Vector3, Vector3>>& RopeBase::GetPieceMoveStages(
    const PieceInfo& info) {
  float front = Vector3::Distance(info.FrontBandPoint, info.PrevFrontBandPoint);
  float back = Vector3::Distance(info.BackBandPoint, info.PrevBackBandPoint);
  std::vector<std::pair<Vector3, Vector3>>& stages = stages_;
  stages.clear();
  if ((front > Threshold || back > Threshold) && Threshold > 0) {
    // The end that moved farther sets the steps. With Threshold 0.1 and moves of 0.25 and 0.1, n
    // is 2.5 and the stages lie at 0.4 and 0.8 of the way, then at the end.
    float n = std::max(front, back) / Threshold;
    int count = static_cast<int>(std::floor(n)) + 1;
    for (int k = 1; k < count; ++k) {
      float f = static_cast<float>(k) / n;
      stages.emplace_back(
          info.PrevFrontBandPoint + (info.FrontBandPoint - info.PrevFrontBandPoint) * f,
          info.PrevBackBandPoint + (info.BackBandPoint - info.PrevBackBandPoint) * f);
    }
  }
  // The present position is included even without motion, so a still piece notices an object that
  // moved into it.
  stages.emplace_back(info.FrontBandPoint, info.BackBandPoint);
  return stages;
}

bool RopeBase::TryGetIntersect(PieceInfo& info, HitInfo& hit1, HitInfo& hit2) {
  hit1 = HitInfo{};
  hit2 = HitInfo{};
  Piece& p = *info.Piece;
  GameObject* frontParent = p.FrontBandPoint->Parent.get();
  GameObject* backParent = p.BackBandPoint->Parent.get();
  if (NotBendOnObject && frontParent == backParent) return false;
  // A recorded wrap point replaces the previous front as the start of the sweep, in both the piece
  // and its info.
  if (p.LastWrapPointPosition) {
    p.PrevFrontBandPoint = *p.LastWrapPointPosition;
    info.PrevFrontBandPoint = *p.LastWrapPointPosition;
  }
  const auto& stages = GetPieceMoveStages(info);
  for (size_t i = 0; i < stages.size(); ++i) {
    bool last = i + 1 == stages.size();
    auto [a, b] = stages[i];
    float length = Vector3::Distance(a, b);
    Ray ray(a, b - a);
    bool found = false;
    // The objects holding the piece's ends are tested directly, and only at the present position.
    // An end without a neighbouring piece is an arm end rather than a bend, so its object is left
    // out.
    if (last && frontParent != backParent) {
      if (p.BackPiece) found = Geometry::TryRaycast(ray, backParent, length, hit1);
      if (!found && p.FrontPiece) found = Geometry::TryRaycast(ray, frontParent, length, hit1);
    }
    // Within the bend pass nothing moves between two sweeps, so the world's boxes hold.
    if (!found && (!sweeping_ || rayFilter_.MayHit(ray, length)))
      found = Geometry::Raycast(ray, hit1, length, ~IgnoreLayer);
    if (!found) continue;
    // Before the final stage, a hit on an object that holds one of the ends does not count, and
    // the next stage is tried.
    if (!last && (hit1.GameObject == backParent || hit1.GameObject == frontParent)) continue;
    // Casting back from the other end finds where the piece leaves the same object; wrapping needs
    // both sides. The info is moved to this stage, so the bend is worked out where contact was
    // found.
    if (Geometry::TryRaycast(Ray(b, a - b), hit1.GameObject, length, hit2)) {
      info.FrontBandPoint = a;
      info.BackBandPoint = b;
      return true;
    }
    // When the backward cast misses, the piece at the back end gives up; others try the next
    // stage.
    if (!p.BackPiece) return false;
  }
  return false;
}

// Tests this one object only; other colliders on the segment do not count.
bool RopeBase::IsIntersection(Vector3 start, Vector3 stop, GameObject* object) const {
  HitInfo hit;
  return Geometry::TryRaycast(Ray(start, ropemath::Normalize(stop - start)), object,
                              Vector3::Distance(start, stop), hit);
}

// Cancel is read after the last handler, so one refusal does not keep the others from being told.
bool RopeBase::RaiseObjectWrap(GameObject* object, const std::vector<Vector3>& points) {
  ObjectWrapEventArgs args{object, points, false};
  for (auto& handler : ObjectWrap) handler(args);
  return !args.Cancel;
}

// Needs a piece behind p. Points on one object move together and keep their shape, so motion
// counts only between points on different objects.
bool RopeBase::BendMoved(const Piece& p) const {
  const Piece& next = *p.BackPiece;
  const WrapPoint& front = *p.FrontBandPoint;
  const WrapPoint& bend = *p.BackBandPoint;
  const WrapPoint& after = *next.BackBandPoint;
  bool frontMoved = Moved(front.PositionInWorldSpace, p.PrevFrontBandPoint);
  bool bendMoved = Moved(bend.PositionInWorldSpace, p.PrevBackBandPoint);
  bool afterMoved = Moved(after.PositionInWorldSpace, next.PrevBackBandPoint);
  if (front.Parent != bend.Parent && (frontMoved || bendMoved)) return true;
  return bend.Parent != after.Parent && (bendMoved || afterMoved);
}

void RopeBase::MergePass(Piece* p) {
  while (p && p->BackPiece) {
    // The flag spares a fresh bend for one pass and is then used up.
    if (p->IsCurrentlyBanded) {
      p->IsCurrentlyBanded = false;
      p = p->BackPiece.get();
      continue;
    }
    // A bend whose object is gone is examined even if nothing moved; CheckKnee then answers false
    // and the bend is merged away.
    if (BendMoved(*p) || !p->BackBandPoint->Parent) {
      Piece& next = *p->BackPiece;
      if (!CheckKnee(p->FrontBandPoint->PositionInWorldSpace, *p->BackBandPoint,
                     next.BackBandPoint->PositionInWorldSpace)) {
        Merge(*p, next);
        // Stays on the same piece, because its new back point may be a needless bend too.
        continue;
      }
    }
    p->IsCurrentlyBanded = false;
    p = p->BackPiece.get();
  }
}

// True while the object still holds the bend. Three probes look for it: a short chord across the
// corner, a line into the corner, and the straight line a merge would leave.
bool RopeBase::CheckKnee(Vector3 e1, const WrapPoint& bend, Vector3 e2) const {
  GameObject* object = bend.Parent.get();
  if (!object) return false;
  Vector3 b = bend.PositionInWorldSpace;
  Vector3 u1 = ropemath::Normalize(e1 - b);
  Vector3 u2 = ropemath::Normalize(e2 - b);
  // Bisects the corner and points to its inner side, where the object should be.
  Vector3 w = ropemath::Normalize(u1 + u2);
  float s = std::sin(ropemath::Angle(u1, w) * kDegToRad);
  // The root is the cosine of half the corner, so the chord lies WrapDistance plus the clearance
  // from the bend at any angle short of straight. For a right angle, k is about 1.41 times that
  // distance.
  float k = (WrapDistance + ropetol::kKneeClearance) / std::sqrt(1 - s * s);
  Vector3 a1 = b + u1 * k;
  Vector3 a2 = b + u2 * k;
  if (!(a1 == a2) && IsIntersection(a1, a2, object)) return true;
  // On a straight arm the two directions cancel out, leaving no inner side to probe.
  if (!(w == Vector3::zero()) && IsIntersection(b, b + w * ropetol::kKneeProbeLength, object))
    return true;
  return IsIntersection(e1, e2, object);
}

void RopeBase::Merge(Piece& front, Piece& back) {
  // The chain's back end is handed over before its piece is destroyed.
  if (_backPiece.get() == &back) _backPiece = MakeRef(&front);
  // Removal has to be immediate, since MergePass carries on along the chain in the same update.
  engine().DestroyImmediate(&back.gameObject());
  PieceListChanged(nullptr);
  front.UpdateLength(false);
}

void RopeBase::PieceListChanged(GameObject* piece) const {
  if (onPiecesChanged) onPiecesChanged(piece);
}

// With anchoring only the limit changes, and the next update does the cutting, so dir plays no
// part. From a limit of 5, cutting 2 leaves 3, while cutting 6 is ignored.
void RopeBase::CutRope(float length, Direction dir) {
  if (_anchoringMode != AnchoringMode::None) {
    if (length > _initialLength) return;
    _initialLength -= length;
    return;
  }
  WRAPPLE_BAD_DATA_IF(length < 0, Warning, "Negative values of length parameter not allowed.");
  CutRopeNotAnchoring(length, dir);
}

// Shortens one end, dropping whole pieces as needed. Cutting 5 from an end with pieces of 2 and
// then 4 removes the first and takes 3 off the second, leaving 1.
void RopeBase::CutRopeNotAnchoring(float length, Direction dir) {
  bool fromBack = dir == Direction::BackToFront;
  Piece* end = fromBack ? _backPiece.get() : _frontPiece.get();
  GameObject* endObject = fromBack ? _backEnd.get() : _frontEnd.get();
  if (!end) return;
  auto outer = [fromBack](Piece& p) -> WrapPoint& {
    return fromBack ? *p.BackBandPoint : *p.FrontBandPoint;
  };
  auto inner = [fromBack](Piece& p) -> WrapPoint& {
    return fromBack ? *p.FrontBandPoint : *p.BackBandPoint;
  };
  auto moveEnd = [&](Vector3 to) {
    if (endObject) endObject->transform().SetPosition(to);
  };
  float pieceLength = end->_length;
  // A cut of exactly the piece's length does not remove it but shrinks it to nothing.
  if (length > pieceLength) {
    Vector3 innerPosition = inner(*end).PositionInWorldSpace;
    // The last piece is never removed: it collapses onto its inner point and the rest of the cut
    // is dropped.
    if (_frontPiece.get() == _backPiece.get()) {
      outer(*end).PositionInWorldSpace = innerPosition;
      moveEnd(innerPosition);
      end->UpdateLength(false);
      return;
    }
    Piece* next = fromBack ? end->FrontPiece.get() : end->BackPiece.get();
    (fromBack ? _backPiece : _frontPiece) = MakeRef(next);
    engine().DestroyImmediate(&end->gameObject());
    PieceListChanged(nullptr);
    // The surviving piece now ends at the old joint, and the end object moves there before the
    // remainder is cut.
    outer(*next).PositionInWorldSpace = innerPosition;
    moveEnd(innerPosition);
    next->UpdateLength(false);
    CutRopeNotAnchoring(length - pieceLength, dir);
    return;
  }
  // Ties the back point to the current hand, so later updates place it from there.
  if (fromBack)
    if (auto* hand = HandControl::instance.get())
      end->BackBandPoint->Parent = hand->gameObject().ref();
  WrapPoint& point = outer(*end);
  Vector3 towards =
      ropemath::Normalize(inner(*end).PositionInWorldSpace - point.PositionInWorldSpace);
  point.PositionInWorldSpace = point.PositionInWorldSpace + towards * length;
  moveEnd(point.PositionInWorldSpace);
  end->UpdateLength(false);
}

void RopeBase::Anchoring() {
  if (_anchoringMode == AnchoringMode::None) return;
  float length = GetRopeLength();
  // An arm exactly at its limit goes on: the cut is zero, but the taut arm still has to swing.
  if (length < _initialLength) return;
  bool byBack = _anchoringMode == AnchoringMode::ByBackEnd;
  // The anchored end stays put and the excess comes off the other: at limit 5, an arm of 5.5 loses
  // 0.5.
  CutRopeNotAnchoring(length - _initialLength,
                      byBack ? Direction::FrontToBack : Direction::BackToFront);
  Pendulum();
}

void RopeBase::Pendulum() {
  bool byBack = _anchoringMode == AnchoringMode::ByBackEnd;
  GameObject* weight = byBack ? _frontEnd.get() : _backEnd.get();
  Rigidbody* body = weight ? weight->GetComponent<Rigidbody>() : nullptr;
  Piece* end = byBack ? _frontPiece.get() : _backPiece.get();
  if (!body || !end) return;
  const WrapPoint& point = byBack ? *end->FrontBandPoint : *end->BackBandPoint;
  Vector3 other = (byBack ? end->BackBandPoint : end->FrontBandPoint)->PositionInWorldSpace;
  Vector3 previous = byBack ? end->PrevFrontBandPoint : end->PrevBackBandPoint;
  // Points from the weight to the next bend or the anchor.
  Vector3 r = other - point.PositionInWorldSpace;
  Vector3 v = (point.PositionInWorldSpace - previous) / FixedStep();

  // The old velocity is cancelled in full; the one added at the end comes from the point's actual
  // movement over a step, cut included.
  body->AddForce(-body->velocity, ForceMode::VelocityChange);
  Vector3 g = Physics::gravity();
  float rr = r.sqrMagnitude();
  // The part of gravity along the arm, which the arm has to carry. For a weight hanging straight
  // down this is all of gravity, and the push towards the anchor balances it.
  Vector3 along = rr < FLT_MIN ? Vector3::zero() : r * (Vector3::Dot(g, r) / rr);
  body->AddForce(ropemath::Normalize(r) * along.magnitude(), ForceMode::Acceleration);

  // Close to perpendicular the swing is kept exactly on the circle around the anchor.
  Vector3 u = ropemath::Normalize(v);
  if (static_cast<double>(r.magnitude()) * v.magnitude() >= 1e-15) {
    float angle = ropemath::Angle(r, v);
    // Removes the part of the motion along the arm. With r (0, 2, 0) and v (3, 0.1, 0) the angle
    // is about 88 degrees and u becomes (1, 0, 0).
    if (angle > 85 && angle < 95) u = ropemath::Normalize(v - r * (Vector3::Dot(v, r) / rr));
  }
  // The speed is kept; only its direction may have been corrected.
  body->AddForce(u * v.magnitude(), ForceMode::VelocityChange);
}

void RopeBase::ElasticPull() {
  if (ElasticModulus == 0) return;
  for (Piece* p = _frontPiece.get(); p && p->BackPiece; p = p->BackPiece.get()) {
    const WrapPoint& bend = *p->BackBandPoint;
    GameObject* object = bend.Parent.get();
    if (!object) continue;
    Vector3 at = bend.PositionInWorldSpace;
    Vector3 u1 = ropemath::Normalize(p->FrontBandPoint->PositionInWorldSpace - at);
    Vector3 u2 = ropemath::Normalize(p->BackPiece->BackBandPoint->PositionInWorldSpace - at);
    // Pushes the object towards the inner side of the bend. A straight arm gives nothing, a right
    // angle about 1.41 times ElasticModulus.
    Vector3 force = (u1 + u2) * ElasticModulus;
    // An object with its own rope interaction receives the force through it; a Rigidbody is the
    // fallback, and an object with neither is left alone.
    if (IRopeInteraction* interaction = FindRopeInteraction(*object))
      interaction->AddForceAtPosition(force, at, ForceMode::Impulse);
    else if (auto* body = object->GetComponent<Rigidbody>())
      body->AddForceAtPosition(force, at, ForceMode::Impulse);
  }
}

void RopeBase::Draw() {
  if (!meshFilter_) return;
  // Band points are in world space; the mesh is drawn through the rope's own pose. Both buffers
  // are kept, so a frame's redraw allocates nothing once they have grown.
  const Transform& pose = transform();
  drawPoints_.clear();
  if (poseHeld_) {
    // The shoulder moves with the figure; from where it was on, the arm stays as it was.
    if (GameObject* shoulder = _frontEnd.get()) {
      Vector3 at = shoulder->transform().position();
      // The shoulder's depth is dropped, so this added point lies at z 0.
      drawPoints_.push_back(pose.InverseTransformPoint({at.x, at.y, 0}));
    }
    for (const Vector3& p : heldPoints_) drawPoints_.push_back(pose.InverseTransformPoint(p));
  } else {
    drawPoints_.push_back(
        pose.InverseTransformPoint(_frontPiece->FrontBandPoint->PositionInWorldSpace));
    for (Piece* p = _frontPiece.get(); p; p = p->BackPiece.get())
      drawPoints_.push_back(pose.InverseTransformPoint(p->BackBandPoint->PositionInWorldSpace));
  }
  if (!meshFilter_->sharedMesh) meshFilter_->sharedMesh = std::make_shared<Mesh>();
  RopeMesh::Build(drawPoints_, _width, *meshFilter_->sharedMesh);
  DrawLook();
}

void RopeBase::DrawLook() {
  if (!edgeFilter_ || !shineFilter_ || !meshRenderer_ || !meshRenderer_->material) return;
  // Whoever set the arm's colour (a warning, a goal touched, a hit), the rim and the highlight
  // follow it.
  Color arm = meshRenderer_->material->color;
  edgeRenderer_->material->color = Darker(arm);
  shineRenderer_->material->color = Lighter(arm);
  // Copied at each draw, so the layers stay with the arm when its order changes.
  edgeRenderer_->sortingOrder = shineRenderer_->sortingOrder = meshRenderer_->sortingOrder;
  // Same centre line, only wider: an arm of 0.2 gets a rim of 0.28, showing 0.04 on each side.
  RopeMesh::Build(drawPoints_, _width * kEdgeWidth, *edgeFilter_->sharedMesh);
  shinePoints_.clear();
  // The shift scales with the arm: at width 0.2 it is 0.03 left and 0.034 up.
  for (const Vector3& p : drawPoints_) shinePoints_.push_back(p + kShineShift * _width);
  RopeMesh::Build(shinePoints_, _width * kShineWidth, *shineFilter_->sharedMesh);
}

}  // namespace wrapple
