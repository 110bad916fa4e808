#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/engine_system.h"
#include "engine/physics/broad_phase.h"
#include "engine/physics/ray.h"

namespace wrapple {

class Collider;
class Engine;
class Rigidbody;

// Whether a ray cast meets trigger volumes: as `PhysicsWorld::queriesHitTriggers` says, never,
// or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// The engine's physics: the colliders and rigid bodies that are switched on, moved and put in
// contact once per physics step, and asked by ray casts at any time.
//
// Each step moves the bodies, then compares every pair of colliders in which at least one
// belongs to a rigid body (kinematic ones included) and not both to the same one; a broad phase
// over the colliders' boxes (a BroadPhase tree, refitted only for colliders that moved or changed
// shape) picks the pairs whose boxes come near, and ray casts ask it which colliders to test.
// Pairs are compared by their cuts through the z = 0 plane (see CrossSection). A pair with a
// trigger reports OnTriggerEnter once when it starts touching and OnTriggerExit once when it stops;
// a pair of solids reports OnCollisionEnter with the first contact point. Turning a collider into
// a trigger (or back) mid-contact ends the old kind of contact and starts the new one. A
// collider that is disabled, switched off with its object or destroyed while touching reports
// no exit (the game counts on it); switched on again, it starts a new contact. Every call goes to
// the components of both objects (and of the objects carrying their rigid bodies), enabled or not,
// while the object is active: exits of a step first, then enters, each in the creation order of the
// colliders. Calls raised while calls are being made wait for those to finish.
class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vector3 gravity{0, -9.81f, 0};
  // Whether ray casts meet trigger volumes unless told otherwise.
  bool queriesHitTriggers = true;
  // The broad phase and the bounds test before each exact shape test; switched off, ray casts
  // test every collider's shape in turn and contacts compare every pair (kept to check the two
  // against each other and to measure what the broad phase saves).
  bool useBroadPhase = true;

  // Which colliders a ray cast may meet; the others it passes through.
  using ColliderFilter = bool (*)(const Collider&);

  // The nearest collider the ray meets within maxDistance, among those on a layer in
  // `layerMask` (and accepted by `accept`, when given). A ray starting inside a collider does
  // not meet that collider. Equal distances go to the earlier-created collider.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
               ColliderFilter accept = nullptr) const;

  // Whether the ray, within maxDistance, meets the box of any collider in the world (whatever
  // its layer or trigger flag): when it does not, no ray cast along it can hit anything. Always
  // true while the broad phase is off.
  bool MayMeetBounds(const Ray& ray, float maxDistance) const;

  // The colliders in the world, in creation order.
  const std::vector<Collider*>& colliders() const { return colliders_; }
  // The tree over the colliders' boxes, brought up to date.
  const BroadPhase& broadPhase() const;

  void OnFixedStep(Engine& engine, double dt) override;
  void OnTransformMoved(Transform& transform) override;

 private:
  friend class Collider;
  friend class Rigidbody;
  using Key = std::pair<std::uint64_t, std::uint64_t>;  // creation orders, earlier first
  struct Contact {
    Collider* a;
    Collider* b;
    bool trigger;
    bool reported;  // its enter has been delivered
  };
  enum class EventType { TriggerEnter, TriggerExit, CollisionEnter };
  struct Event {
    EventType type;
    Key key;
    std::shared_ptr<Collider> a, b;  // held so that both outlive the calls
    Vector3 point;
  };

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Forget(Collider& collider);
  void Leave(Collider& collider);
  // The collider's pose or shape changed: its box in the tree is refitted before the next query.
  void Moved(Collider& collider) const;
  void Sync() const;
  void Refit(Collider& collider) const;
  // The colliders a ray may hit, in creation order: those the tree finds and those it cannot
  // hold (boxes with infinite or undefined corners).
  void RayCandidates(Vector3 origin, Vector3 direction, Vector3 inverse, float maxDistance,
                     std::vector<Collider*>& out) const;
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void Forget(Rigidbody& body);
  void UpdateContacts();
  void Dispatch();
  void Deliver(const Event& event);
  static void Notify(Collider& self, Collider& other, EventType type, Vector3 point);
  Event MakeEvent(EventType type, Key key, Collider& a, Collider& b, Vector3 point) const;

  struct Touch {
    Key key;
    Collider* a;
    Collider* b;
    bool trigger;
    Vector3 point;
  };
  struct Pair {
    Collider* a;  // the earlier created
    Collider* b;
  };

  Engine& engine_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::map<Key, Contact> contacts_;
  std::deque<Event> events_;
  bool dispatching_ = false;

  // The broad phase and the colliders waiting to be refitted in it. Kept up to date lazily, by
  // the queries, so they change in const calls too.
  mutable BroadPhase tree_;
  mutable std::vector<Collider*> loose_;
  mutable std::vector<Collider*> moved_;
  // The step's and the ray casts' working lists, kept so that a steady step allocates nothing.
  mutable std::vector<Collider*> candidates_;
  mutable int casting_ = 0;  // ray casts under way (a filter may cast again)
  std::vector<Rigidbody*> stepBodies_;
  std::vector<Collider*> withBody_;
  std::vector<Pair> pairs_;
  std::vector<Touch> touching_;
  std::vector<Event> exits_, enters_;
};

}  // namespace wrapple
