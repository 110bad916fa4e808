/*
 * Keeps the chain of pieces linked both ways as bends come and go. Knee splits a piece by making
 * another behind it, Init fills in and links the newcomer, and OnDestroy takes a piece out and
 * closes the gap. Neighbours hold the same WrapPoint, so a split or removal hands over pointers,
 * and the rope's own end references move when the piece at that end changes.
 */
#include "hand/rope_piece.h"

#include <cstdio>

#include "engine/engine.h"
#include "hand/rope.h"
#include "hand/wrap_outline.h"

namespace wrapple {

namespace {

// A random identifier in the usual 8-4-4-4-12 form, from the game's seeded generator.
std::string NewUid(Random& random) {
  static const char* kHex = "0123456789abcdef";
  std::string uid;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) uid += '-';
    uid += kHex[random.Range(0, 16)];
  }
  return uid;
}

}  // namespace

void Piece::Init(std::shared_ptr<WrapPoint> front, std::shared_ptr<WrapPoint> back,
                 Piece* frontPiece, Piece* backPiece, RopeBase& rope, int layer, bool resetPrevious,
                 bool registerInLevel) {
  // Changing the tag makes this test fail for a later piece bending round the same crate, so only
  // the piece that claimed the crate holds it and restores its look in OnDestroy.
  if (GameObject* box = front->Parent.get(); box && box->CompareTag("boxnormal")) {
    // A crate's outline lives on its first child, where the level lists it too.
    if (auto* outline = box->GetComponentInChildren<WrapOutline>(true)) {
      myBoxDetect = MakeRef(dynamic_cast<Component*>(outline));
      wrappedBox = box->ref();
      box->tag = "boxwraped";
      outline->SetOutline(1);
    }
  }
  gameObject().layer = layer;
  FrontBandPoint = std::move(front);
  BackBandPoint = std::move(back);
  FrontPiece = MakeRef(frontPiece);
  BackPiece = MakeRef(backPiece);
  _rope = MakeRef(&rope);
  // Without a piece in front, the front point is the arm's end rather than a bend, so no joint is
  // made.
  if (frontPiece)
    if (GameObject* bend = rope.CreateBend()) _bendPointInstance = bend->ref();
  PieceUid = NewUid(engine().random());
  gameObject().name = "Piece " + PieceUid;
  if (registerInLevel) rope.PieceListChanged(&gameObject());
  if (frontPiece) frontPiece->BackPiece = MakeRef(this);
  if (backPiece) backPiece->FrontPiece = MakeRef(this);
  UpdateLength(resetPrevious);
}

Piece* Piece::Knee(std::shared_ptr<WrapPoint> point) {
  RopeBase* rope = _rope.get();
  if (!rope || !point) return nullptr;
  Piece* oldBack = BackPiece.get();
  Piece* piece = rope->CreatePiece();
  // A piece from A to B split at P becomes A-P, with the new piece as P-B. Init must run before
  // BackBandPoint changes below, since the new piece takes B from it, and it overwrites this
  // piece's BackPiece, hence oldBack.
  piece->Init(point, BackBandPoint, this, oldBack, *rope, rope->PieceLayer(), false, true);
  // Init was told not to reset the previous positions, so they are set here: the back end keeps
  // the movement it already had, while the bend starts at rest.
  piece->PrevBackBandPoint = PrevBackBandPoint;
  piece->PrevFrontBandPoint = point->PositionInWorldSpace;
  BackBandPoint = point;
  IsCurrentlyBanded = true;
  if (!piece->BackPiece) rope->_backPiece = MakeRef(piece);
  UpdateLength(false);
  return piece;
}

void Piece::UpdateLength(bool resetPrevious) {
  _length =
      Vector3::Distance(FrontBandPoint->PositionInWorldSpace, BackBandPoint->PositionInWorldSpace);
  if (resetPrevious) {
    PrevFrontBandPoint = FrontBandPoint->PositionInWorldSpace;
    PrevBackBandPoint = BackBandPoint->PositionInWorldSpace;
  }
}

PieceInfo Piece::MakePieceInfo() {
  return {FrontBandPoint->PositionInWorldSpace, BackBandPoint->PositionInWorldSpace,
          PrevFrontBandPoint, PrevBackBandPoint, this};
}

void Piece::OnDestroy() {
  if (_isDestroyed) return;
  _isDestroyed = true;
  Piece* front = FrontPiece.get();
  Piece* back = BackPiece.get();
  // The next piece becomes the first, so the joint at its front no longer marks a bend.
  if (!front && back)
    if (GameObject* joint = back->_bendPointInstance.get()) engine().Destroy(joint);
  if (GameObject* joint = _bendPointInstance.get()) engine().Destroy(joint);

  // When the whole rope goes, there is no chain left to keep in order.
  RopeBase* rope = _rope.get();
  bool ropeGoing = !rope || rope->_isDestroyed || rope->gameObject().destroyed();
  if (!DontReorganizeWhenDestroy && !ropeGoing && FrontBandPoint && BackBandPoint) {
    if (!front) {
      if (back) {
        back->FrontBandPoint = FrontBandPoint;
        back->PrevFrontBandPoint = PrevFrontBandPoint;
        back->FrontPiece = nullptr;
        rope->_frontPiece = MakeRef(back);
      }
    } else {
      // With A-P in front and this piece as P-B, the front piece now runs A-B and remembers P as
      // the released bend.
      front->BackBandPoint = BackBandPoint;
      front->PrevBackBandPoint = PrevBackBandPoint;
      front->LastWrapPointPosition = FrontBandPoint->PositionInWorldSpace;
      front->BackPiece = MakeRef(back);
      if (back)
        back->FrontPiece = MakeRef(front);
      else
        rope->_backPiece = MakeRef(front);
    }
  }
  // The crate itself takes its plain tag back, not the child that draws its outline: a crate
  // left "boxwraped" would never light up again.
  if (GameObject* box = wrappedBox.get()) box->tag = "boxnormal";
  if (Component* outline = myBoxDetect.get()) dynamic_cast<WrapOutline*>(outline)->SetOutline(0);
}

}  // namespace wrapple
