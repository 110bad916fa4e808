#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/object.h"
#include "hand/rope_types.h"

namespace wrapple {

class RopeBase;

// One straight piece of the arm between two band points. Neighbouring pieces share the band
// point between them, so moving it moves both.
class Piece : public Component {
 public:
  Ref<Component> myBoxDetect;  // the outline of the crate this piece bends around (a WrapOutline)
  Ref<GameObject> wrappedBox;  // that crate, tagged "boxwraped" while this piece bends round it
  Ref<Piece> FrontPiece;
  Ref<Piece> BackPiece;
  std::shared_ptr<WrapPoint> FrontBandPoint;
  std::shared_ptr<WrapPoint> BackBandPoint;
  Vector3 PrevFrontBandPoint;
  Vector3 PrevBackBandPoint;
  Ref<RopeBase> _rope;
  std::string PieceUid;
  std::optional<Vector3> LastWrapPointPosition;  // a released bend next to this piece
  float _length = 0;
  Ref<GameObject> _bendPointInstance;  // the joint shown at the front band point
  bool DontReorganizeWhenDestroy = false;
  bool IsCurrentlyBanded = false;  // bent at the back this update: the merge pass skips it once
  bool _isDestroyed = false;

  // Takes its band points and neighbours, links them to itself and registers with the level
  // when `registerInLevel` is set (the first piece is not a bend, so it is not registered).
  void Init(std::shared_ptr<WrapPoint> front, std::shared_ptr<WrapPoint> back, Piece* frontPiece,
            Piece* backPiece, RopeBase& rope, int layer, bool resetPrevious, bool registerInLevel);
  // Splits this piece at `point`; returns the new piece behind it.
  Piece* Knee(std::shared_ptr<WrapPoint> point);
  void UpdateLength(bool resetPrevious);
  PieceInfo MakePieceInfo();

  // Relinks the neighbours and gives the wrapped box its plain look back.
  void OnDestroy() override;
};

}  // namespace wrapple
