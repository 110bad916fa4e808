#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/rigidbody.h"

namespace wrapple {

class Piece;

// The arm's tolerances. Lengths are world units; the numbers are the ones the arm has always
// used, so changing one changes where bends land.
namespace ropetol {
// A squared length (units^2) or squared speed (units^2/s^2) below this counts as none.
inline constexpr float kSqrNone = 9.9999994e-11f;
// The least distance a band point keeps off the surface it bends round.
inline constexpr float kMinSurfaceGap = 0.001f;
// A knee's sides are probed this much further out than the arm's wrap distance.
inline constexpr float kKneeClearance = 0.03f;
// How far a knee's bisector is probed into the object it bends round.
inline constexpr float kKneeProbeLength = 1.2f;
// A ray along an outline starts this far along its way, clear of the corner it leaves.
inline constexpr float kContourRayStart = 0.01f;
// A bend whose first step turns back along the previous piece by less than this many degrees
// would fold the arm onto itself.
inline constexpr float kFoldBackDegrees = 10;
// Two lengths whose product is below this give no usable angle.
inline constexpr double kNoAngleProduct = 1e-15;
}  // namespace ropetol

enum class AnchoringMode { None = 0, ByFrontEnd = 1, ByBackEnd = 2 };
// Which end a shortening starts from.
enum class Direction { FrontToBack = 0, BackToFront = 1 };
enum class BodyType { FiniteSegments = 0, Continuous = 1 };
enum class TexturingMode { None = 0, Stretched = 1, TiledFromBackEnd = 2, TiledFromFrontEnd = 3 };
enum class UVLocation { AlongU = 0, ContraU = 1, AlongV = 2, ContraV = 3 };
enum class Axis { X = 0, Y = 1, Z = 2 };

// One band point of the arm, bound to the object that carries it by a local position and a
// local push direction, so that it follows the object when the object moves or turns.
struct WrapPoint {
  Vector3 Origin;
  Vector3 LocalShift;
  Vector3 PositionInWorldSpace;  // always with z 0
  Ref<GameObject> Parent;
  Vector3 test;  // the world point before its z is dropped

  // Places the point `distance` off its parent (at least kMinSurfaceGap); nothing without one.
  void SetPointInWorldSpace(float distance);
  void SetPointInWorldSpace(const Transform& transform, float distance);
};

// The sweep record of one piece, in world space.
struct PieceInfo {
  Vector3 FrontBandPoint;
  Vector3 BackBandPoint;
  Vector3 PrevFrontBandPoint;
  Vector3 PrevBackBandPoint;
  class Piece* Piece = nullptr;
};

// One hit of a ray test against an object's mesh.
struct HitInfo {
  int TriangleIndex = -1;
  Vector3 Point;
  class Rigidbody* Rigidbody = nullptr;
  class GameObject* GameObject = nullptr;
};

// Carried by an object that moves itself and wants to feel the arm.
class IRopeInteraction {
 public:
  virtual ~IRopeInteraction() = default;
  virtual Vector3 GetPointVelocity(Vector3 worldPoint) = 0;
  virtual void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) = 0;
};

// The first component of the object that implements IRopeInteraction, or nullptr.
IRopeInteraction* FindRopeInteraction(const GameObject& object);

// Raised before a wrap; a handler may set Cancel to keep the piece straight.
struct ObjectWrapEventArgs {
  class GameObject* GameObject = nullptr;
  std::vector<Vector3> Points;  // the new band points, world space
  bool Cancel = false;
};

// Small vector helpers shared by the rope's steps.
namespace ropemath {
// Unit vector, or zero when the length is 1e-5 or less.
Vector3 Normalize(Vector3 v);
// Angle in degrees; 0 when the product of the lengths is below 1e-15.
float Angle(Vector3 a, Vector3 b);
}  // namespace ropemath

}  // namespace wrapple
