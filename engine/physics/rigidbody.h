#pragma once

#include "engine/object.h"

namespace wrapple {

class PhysicsWorld;

enum class ForceMode {
  Force,           // mass-dependent, over the step (N)
  Acceleration,    // mass-independent, over the step
  Impulse,         // mass-dependent, at once (N s)
  VelocityChange,  // mass-independent, at once
};

// Axes a body may not move along or turn about (world axes), as bit flags.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

// Moves its object by velocity, gravity and forces each physics step (semi-implicit Euler).
// Forces added between steps are summed and take effect at the next step, so `velocity`
// reads the value of the last step until then. A kinematic body is moved only by code, yet
// still makes its colliders report contacts.
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  Vector3 velocity;
  Vector3 angularVelocity;  // radians per second, world axes
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = RigidbodyConstraints::None;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // A force at a world point: the force on the centre of mass plus the torque it makes there.
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  // The velocity of the body's material at a world point, turning included.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;
  Vector3 worldCenterOfMass() const;

  // Moment of inertia about the local axes. Unless set, it is that of a solid box the size of
  // the first collider on the object (a unit cube without one), for the body's mass.
  Vector3 inertiaTensor() const;
  void SetInertiaTensor(Vector3 inertia) { inertia_ = inertia; }

  // In the world and moving (enabled on an active object).
  bool simulated() const { return world_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void Step(Vector3 gravity, float dt);
  float SafeMass() const;
  // World-space angular response to a world-space torque.
  Vector3 InverseInertiaTimes(Vector3 torque) const;
  void Freeze(Vector3& linear, Vector3& angular) const;

  PhysicsWorld* world_ = nullptr;
  Vector3 inertia_;  // zero: derived from the collider
  mutable bool warnedMass_ = false;
  Vector3 pendingAcceleration_, pendingVelocity_;
  Vector3 pendingAngularAcceleration_, pendingAngularVelocity_;
};

}  // namespace wrapple
