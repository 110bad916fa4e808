/*
 * Gathers forces and torques between physics steps and turns them into motion of the object's
 * transform. AddForce and AddTorque sort requests into sums of accelerations, which Step
 * multiplies by the step's length, and of velocity changes, which it adds whole. Step then damps,
 * freezes and checks the velocities before it moves and turns the transform. Enabling the
 * component adds the body to the PhysicsWorld; disabling or destroying it takes it out.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/check.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/geometry.h"
#include "engine/physics/physics_world.h"

namespace wrapple {

Rigidbody::~Rigidbody() {
  // The world keeps plain pointers to its bodies, so one destroyed while still listed must be
  // dropped.
  if (world_) world_->Forget(*this);
}

void Rigidbody::OnEnable() {
  engine().GetSystem<PhysicsWorld>().Add(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->Remove(*this);
}

float Rigidbody::SafeMass() const {
  if (std::isfinite(mass) && mass > 0) return mass;
  // The flag is never cleared, so a body warns once even if its mass is mended and goes bad again.
  if (std::exchange(warnedMass_, true)) return 1;
  Debug::LogWarning("Rigid body on '" + gameObject().name + "' has mass " + std::to_string(mass) +
                    "; using 1");
  return 1;
}

Vector3 Rigidbody::worldCenterOfMass() const {
  return transform().position();
}

Vector3 Rigidbody::inertiaTensor() const {
  // A single component that is zero, negative or NaN discards the whole set value.
  if (inertia_.x > 0 && inertia_.y > 0 && inertia_.z > 0) return inertia_;
  Vector3 size = Vector3::one();
  if (auto* collider = gameObject().GetComponent<Collider>()) {
    Vector3 s = Vector3::Scale(collider->LocalBounds().size(), transform().lossyScale());
    size = {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
  }
  float m = SafeMass() / 12.0f;
  // A flat shape still needs some resistance to turning.
  constexpr float kLeast = 1e-6f;
  // With mass 12 and sides 2, 1, 1, m is 1 and the result (2, 5, 5). The lower limit also keeps
  // InverseInertiaTimes from dividing by zero.
  return {std::max(m * (size.y * size.y + size.z * size.z), kLeast),
          std::max(m * (size.x * size.x + size.z * size.z), kLeast),
          std::max(m * (size.x * size.x + size.y * size.y), kLeast)};
}

Vector3 Rigidbody::InverseInertiaTimes(Vector3 torque) const {
  Quaternion q = transform().rotation();
  // The inertia is about local axes, so the torque is turned into them, divided, and turned back.
  Vector3 local = q.Inverse() * torque, inertia = inertiaTensor();
  return q * Vector3{local.x / inertia.x, local.y / inertia.y, local.z / inertia.z};
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  WRAPPLE_BAD_DATA_IF(!geometry::IsFinite(force), Warning,
                      "Rigid body on '" + gameObject().name +
                          "': a force that is not a number "
                          "was ignored");
  switch (mode) {
    case ForceMode::Force:
      // Mass is read here, not in Step, so changing it later leaves forces already added as they
      // were. With mass 2, a force of 10 over a 0.02 s step adds 0.1 to the speed; as an Impulse
      // it adds 5.
      pendingAcceleration_ += force / SafeMass();
      break;
    case ForceMode::Acceleration:
      pendingAcceleration_ += force;
      break;
    case ForceMode::Impulse:
      pendingVelocity_ += force / SafeMass();
      break;
    case ForceMode::VelocityChange:
      pendingVelocity_ += force;
      break;
  }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  WRAPPLE_BAD_DATA_IF(!geometry::IsFinite(torque), Warning,
                      "Rigid body on '" + gameObject().name +
                          "': a torque that is not a number "
                          "was ignored");
  switch (mode) {
    case ForceMode::Force:
      pendingAngularAcceleration_ += InverseInertiaTimes(torque);
      break;
    case ForceMode::Acceleration:
      pendingAngularAcceleration_ += torque;
      break;
    case ForceMode::Impulse:
      pendingAngularVelocity_ += InverseInertiaTimes(torque);
      break;
    case ForceMode::VelocityChange:
      pendingAngularVelocity_ += torque;
      break;
  }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  AddForce(force, mode);
  AddTorque(Vector3::Cross(position - worldCenterOfMass(), force), mode);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  return velocity + Vector3::Cross(angularVelocity, worldPoint - worldCenterOfMass());
}

void Rigidbody::Freeze(Vector3& linear, Vector3& angular) const {
  using namespace RigidbodyConstraints;
  if (constraints & FreezePositionX) linear.x = 0;
  if (constraints & FreezePositionY) linear.y = 0;
  if (constraints & FreezePositionZ) linear.z = 0;
  if (constraints & FreezeRotationX) angular.x = 0;
  if (constraints & FreezeRotationY) angular.y = 0;
  if (constraints & FreezeRotationZ) angular.z = 0;
}

void Rigidbody::Step(Vector3 gravity, float dt) {
  Vector3 acceleration = pendingAcceleration_, impulse = pendingVelocity_;
  Vector3 angularAcceleration = pendingAngularAcceleration_,
          angularImpulse = pendingAngularVelocity_;
  // Cleared before the kinematic test, so forces added to a kinematic body are dropped instead of
  // piling up until it is made dynamic.
  pendingAcceleration_ = pendingVelocity_ = {};
  pendingAngularAcceleration_ = pendingAngularVelocity_ = {};
  if (isKinematic) return;

  if (useGravity) acceleration += gravity;
  velocity += acceleration * dt + impulse;
  angularVelocity += angularAcceleration * dt + angularImpulse;
  // The clamp stops strong drag from reversing the motion: drag 60 at 0.02 s would give a factor
  // of -0.2 and gives 0 instead.
  velocity = velocity * std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
  angularVelocity = angularVelocity * std::clamp(1.0f - angularDrag * dt, 0.0f, 1.0f);
  Freeze(velocity, angularVelocity);
  // Tested before the transform is written, so a bad speed does not spoil the position for good.
  if (!geometry::IsFinite(velocity) || !geometry::IsFinite(angularVelocity)) {
    Debug::LogWarning("Rigid body on '" + gameObject().name +
                      "' reached a speed that is not a number; it is stopped");
    velocity = angularVelocity = {};
  }

  Transform& t = transform();
  if (!(velocity == Vector3::zero())) t.SetPosition(t.position() + velocity * dt);
  float speed = angularVelocity.magnitude();
  if (speed > 0) {
    // Turn by the exact rotation of this step about the current axis.
    Vector3 axis = angularVelocity / speed;
    float half = speed * dt * 0.5f, s = std::sin(half);
    Quaternion turn{axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
    // The turn goes on the left because its axis is in world space. Dividing by the length keeps
    // rounding errors from adding up over many steps.
    Quaternion q = turn * t.rotation();
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    t.SetRotation({q.x / n, q.y / n, q.z / n, q.w / n});
  }
}

}  // namespace wrapple
