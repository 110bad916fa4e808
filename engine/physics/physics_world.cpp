/*
 * Keeps the registered colliders and rigidbodies, answers ray casts against them, and once per
 * fixed step finds the touching pairs and calls their handlers. A transform change only queues
 * colliders in moved_; Sync refits their boxes in the tree and has to run before the tree is
 * queried. Colliders whose box is not finite wait in loose_ and are tested beside the tree's
 * answers. A step moves the bodies, narrows candidate pairs to touching ones, merges those with
 * contacts_ from the step before and queues the differences as events for Dispatch.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"

namespace wrapple {

namespace {

bool Finite(const Bounds& b) {
  return geometry::IsFinite(b.center) && geometry::IsFinite(b.extents);
}

// Strict order by creation number, shared by the collider list, the ray candidates and the contact
// pairs, so that they agree on which collider comes first.
bool Earlier(const Collider* l, const Collider* r) {
  return l->creationOrder() < r->creationOrder();
}

// Candidate lists are short: insertion sort, which allocates nothing.
void SortByCreation(std::vector<Collider*>& list) {
  for (std::size_t i = 1; i < list.size(); ++i)
    for (std::size_t j = i; j > 0 && Earlier(list[j], list[j - 1]); --j)
      std::swap(list[j], list[j - 1]);
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
  engine_.SetPoseWatcher(this);
}

PhysicsWorld::~PhysicsWorld() {
  // Whatever is still registered outlives the world only during engine teardown.
  for (Collider* c : colliders_) c->world_ = nullptr;
  for (Rigidbody* b : bodies_) b->world_ = nullptr;
  // Queued events share ownership of their colliders, so dropping them can destroy one; with
  // world_ nulled above, a Forget made at that point returns at once.
  events_.clear();
  engine_.SetPoseWatcher(nullptr);
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::Add(Collider& collider) {
  if (collider.world_) return;
  collider.world_ = this;
  // Inserting at the sorted place keeps colliders_ in creation order however late a collider
  // joins: with 2, 5, 9 present, a returning 4 gives 2, 4, 5, 9. Casts and pairs made without the
  // broad phase rely on this order.
  auto at = std::lower_bound(colliders_.begin(), colliders_.end(), &collider, Earlier);
  colliders_.insert(at, &collider);
  collider.transform().Watch(1);
  // No tree entry yet: queuing the collider makes the next Sync add it to the tree or to loose_.
  collider.proxy_ = -1;
  Moved(collider);
}

void PhysicsWorld::Remove(Collider& collider) {
  // A collider switched off or destroyed while touching reports no exit: the game relies on
  // that (a goal whose collider the hand switches off inside its enter handler stays caught).
  Leave(collider);
}

void PhysicsWorld::Forget(Collider& collider) {
  Leave(collider);
}

void PhysicsWorld::Leave(Collider& collider) {
  if (collider.world_ != this) return;
  collider.world_ = nullptr;
  std::erase(colliders_, &collider);
  // No contact may keep a pointer to a collider that has left. An enter still queued for the pair
  // then finds no contact in Dispatch and is dropped.
  std::erase_if(contacts_, [&](const auto& entry) {
    return entry.second.a == &collider || entry.second.b == &collider;
  });
  collider.transform().Watch(-1);
  if (collider.proxy_ >= 0) tree_.Remove(collider.proxy_);
  collider.proxy_ = -1;
  std::erase(loose_, &collider);
  // Left in moved_, the collider would be put back into the tree by the next Sync.
  if (collider.moved_) std::erase(moved_, &collider);
  collider.moved_ = false;
}

void PhysicsWorld::Add(Rigidbody& body) {
  if (body.world_) return;
  body.world_ = this;
  bodies_.push_back(&body);
}

void PhysicsWorld::Remove(Rigidbody& body) {
  Forget(body);
}

void PhysicsWorld::Forget(Rigidbody& body) {
  if (body.world_ != this) return;
  body.world_ = nullptr;
  std::erase(bodies_, &body);
}

// ---------------------------------------------------------------- the broad phase

void PhysicsWorld::OnTransformMoved(Transform& transform) {
  // An object may carry several colliders; those not registered here need nothing, as Add queues
  // them when they join.
  for (const auto& component : transform.gameObject().components())
    if (auto* collider = dynamic_cast<Collider*>(component.get());
        collider && collider->world_ == this)
      Moved(*collider);
}

void PhysicsWorld::Moved(Collider& collider) const {
  // The flag keeps a collider in moved_ once, however often it moves between two Syncs: ten moves
  // cost one Refit.
  if (collider.moved_) return;
  collider.moved_ = true;
  moved_.push_back(&collider);
}

void PhysicsWorld::Sync() const {
  // Refitting reads poses only; it moves nothing, so the list cannot grow meanwhile.
  for (Collider* c : moved_) {
    c->moved_ = false;
    Refit(*c);
  }
  moved_.clear();
}

// Leaves the collider in one place only: in the tree with proxy_ >= 0, or in loose_ with proxy_ at
// -1. A box that becomes finite again moves from loose_ back into the tree under a new proxy.
void PhysicsWorld::Refit(Collider& collider) const {
  const Bounds& box = collider.WorldBounds();
  bool loose = std::find(loose_.begin(), loose_.end(), &collider) != loose_.end();
  if (!Finite(box)) {
    // The tree's sums cannot hold an infinite or undefined corner; such a collider is asked
    // every time instead.
    if (collider.proxy_ >= 0) tree_.Remove(collider.proxy_);
    collider.proxy_ = -1;
    if (!loose) loose_.push_back(&collider);
    return;
  }
  if (loose) std::erase(loose_, &collider);
  if (collider.proxy_ >= 0)
    tree_.Move(collider.proxy_, box);
  else
    collider.proxy_ = tree_.Add(box, &collider);
}

const BroadPhase& PhysicsWorld::broadPhase() const {
  Sync();
  return tree_;
}

// Expects Sync to have run. The loose colliders join unconditionally, and the sort restores
// creation order, on which Raycast's handling of ties depends.
void PhysicsWorld::RayCandidates(Vector3 origin, Vector3 direction, Vector3 inverse,
                                 float maxDistance, std::vector<Collider*>& out) const {
  out.clear();
  tree_.QueryRay(origin, direction, inverse, maxDistance,
                 [&out](Collider* c) { out.push_back(c); });
  out.insert(out.end(), loose_.begin(), loose_.end());
  SortByCreation(out);
}

// ---------------------------------------------------------------- ray casts

bool PhysicsWorld::Raycast(const Ray& input, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, ColliderFilter accept) const {
  hit = {};
  Ray ray(input.origin, input.direction);
  // The negated comparison also turns away a NaN maxDistance; zero and infinity pass.
  if (ray.direction.sqrMagnitude() == 0 || !geometry::IsFinite(ray.origin) || !(maxDistance >= 0))
    return false;
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  Vector3 d = ray.direction, inverse{1.0f / d.x, 1.0f / d.y, 1.0f / d.z};
  // The tree only leaves out colliders whose box the ray misses within maxDistance; the rest are
  // taken in creation order, as without it, so that ties and every rounding come out the same.
  std::vector<Collider*> nested;
  std::vector<Collider*>* list = &nested;
  if (useBroadPhase) {
    Sync();
    // The accept filter may cast another ray while the loop below is still reading candidates_.
    // casting_ is then above zero, and the inner cast fills its own local list instead of
    // overwriting the shared one.
    list = casting_ > 0 ? &nested : &candidates_;
    RayCandidates(ray.origin, d, inverse, maxDistance, *list);
  }
  const std::vector<Collider*>& tested = useBroadPhase ? *list : colliders_;
  ++casting_;
  float best = maxDistance;
  const Collider* winner = nullptr;
  RaycastHit candidate;
  for (const Collider* c : tested) {
    if (!LayerMask::Contains(layerMask, c->gameObject().layer)) continue;
    if (c->isTrigger && !hitTriggers) continue;
    if (accept && !accept(*c)) continue;
    const Pose& pose = c->pose();
    if (!pose.invertible) continue;
    // The tree was asked with maxDistance; this test uses the shrinking best, so a box beyond the
    // nearest hit so far skips the shape test.
    if (useBroadPhase && !c->WorldBounds().IntersectRay(ray.origin, d, inverse, best, nullptr))
      continue;
    if (!c->RaycastShape(pose, ray, best, candidate)) continue;
    // Only a strictly nearer hit replaces the winner, so equal distances keep the earlier-created
    // collider: if numbers 3 and 8 are both hit at 5.0, 3 stays. The first hit has no winner to
    // beat and is taken without the compare.
    if (winner && !(candidate.distance < best)) continue;
    best = candidate.distance;
    winner = c;
    hit = candidate;
  }
  --casting_;
  if (!winner) return false;
  winner->FillHit(hit);
  return true;
}

// Looks at boxes alone, ignoring layers and triggers, so true does not promise a hit. Without the
// broad phase it answers true untested.
bool PhysicsWorld::MayMeetBounds(const Ray& ray, float maxDistance) const {
  if (!useBroadPhase) return true;
  Sync();
  Vector3 d = ray.direction, inverse{1.0f / d.x, 1.0f / d.y, 1.0f / d.z};
  bool met = false;
  auto test = [&](const Collider* c) {
    met = met || c->WorldBounds().IntersectRay(ray.origin, d, inverse, maxDistance, nullptr);
  };
  tree_.QueryRay(ray.origin, d, inverse, maxDistance, test);
  for (const Collider* c : loose_) test(c);
  return met;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::OnFixedStep(Engine& /*engine*/, double dt) {
  // Looping over a copy keeps the iteration valid if a Step adds or removes bodies; a body added
  // meanwhile waits for the next step.
  stepBodies_.assign(bodies_.begin(), bodies_.end());
  for (Rigidbody* body : stepBodies_)
    if (body->world_ == this) body->Step(gravity, static_cast<float>(dt));
  UpdateContacts();
}

void PhysicsWorld::UpdateContacts() {
  Sync();
  // The colliders that move with a simulated body: only pairs with one of them can touch.
  withBody_.clear();
  for (Rigidbody* body : bodies_) {
    // Walks the body's whole subtree; the attachedRigidbody test leaves out colliders that belong
    // to another body further down.
    auto visit = [&](auto&& self, Transform& t) -> void {
      for (const auto& component : t.gameObject().components())
        if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->world_ == this)
          if (c->attachedRigidbody() == body) withBody_.push_back(c);
      for (Transform* child : t.children()) self(self, *child);
    };
    visit(visit, body->transform());
  }
  std::sort(withBody_.begin(), withBody_.end(), Earlier);
  withBody_.erase(std::unique(withBody_.begin(), withBody_.end()), withBody_.end());

  pairs_.clear();
  if (!useBroadPhase) {
    // Every pair, in creation order: what the broad phase must find the same contacts as.
    for (std::size_t i = 0; i < colliders_.size(); ++i)
      for (std::size_t j = i + 1; j < colliders_.size(); ++j) {
        Collider *a = colliders_[i], *b = colliders_[j];
        if (!a->pose().invertible || !b->pose().invertible) continue;
        Rigidbody *bodyA = a->attachedRigidbody(), *bodyB = b->attachedRigidbody();
        // A pair needs at least one body, and two colliders of the same body never touch each
        // other.
        if ((!bodyA && !bodyB) || bodyA == bodyB) continue;
        pairs_.push_back({a, b});
      }
    // The pairs are already complete, so the loop below must find nothing to do.
    withBody_.clear();
  }
  for (Collider* a : withBody_) {
    if (!a->pose().invertible) continue;
    Rigidbody* bodyA = a->attachedRigidbody();
    auto consider = [&](Collider* b) {
      if (b == a || !b->pose().invertible) return;
      Rigidbody* bodyB = b->attachedRigidbody();
      if (bodyA == bodyB) return;
      // Putting the earlier collider first makes a pair found from both sides identical: if 3 and
      // 7 both have bodies, each yields {3, 7}, and unique below drops the second.
      pairs_.push_back(Earlier(a, b) ? Pair{a, b} : Pair{b, a});
    };
    // A finite box asks the tree and then the loose colliders, which the tree does not hold.
    // Without a finite box there is nothing to query with, so every collider is considered.
    const Bounds& box = a->WorldBounds();
    if (Finite(box)) {
      tree_.QueryOverlapXY(box, consider);
      for (Collider* b : loose_) consider(b);
    } else {
      for (Collider* b : colliders_) consider(b);
    }
  }
  auto pairLess = [](const Pair& l, const Pair& r) {
    if (l.a != r.a) return Earlier(l.a, r.a);
    return Earlier(l.b, r.b);
  };
  // unique removes only neighbouring duplicates, and the merge with contacts_ needs ascending
  // keys; both depend on this sort.
  std::sort(pairs_.begin(), pairs_.end(), pairLess);
  pairs_.erase(std::unique(pairs_.begin(), pairs_.end(),
                           [](const Pair& l, const Pair& r) { return l.a == r.a && l.b == r.b; }),
               pairs_.end());

  touching_.clear();  // in key order, as the pairs are
  for (const Pair& pair : pairs_) {
    const Bounds &ba = pair.a->WorldBounds(), &bb = pair.b->WorldBounds();
    Vector3 da = ba.center - bb.center, e = ba.extents + bb.extents;
    // Contacts ignore z. Boxes that just meet go on: extents 1 and 2 with centres 3 apart give 3 >
    // 3, which is false. A NaN compares false too and is left to Overlap.
    if (std::abs(da.x) > e.x || std::abs(da.y) > e.y) continue;
    Vector2 at;
    if (!CrossSection::Overlap(pair.a->Section(), pair.b->Section(), &at)) continue;
    touching_.push_back({{pair.a->creationOrder(), pair.b->creationOrder()},
                         pair.a,
                         pair.b,
                         pair.a->isTrigger || pair.b->isTrigger,
                         {at.x, at.y, 0}});
  }

  // Compare with the contacts of the last step.
  exits_.clear();
  enters_.clear();
  // Merges two ascending lists. With old keys (1,2), (3,4) and touching (1,2), (3,5), the first
  // pair advances both sides, (3,4) is below (3,5) and so is gone, and (3,5) is new.
  auto it = contacts_.begin();
  std::size_t i = 0;
  while (it != contacts_.end() || i < touching_.size()) {
    bool gone = i == touching_.size() || (it != contacts_.end() && it->first < touching_[i].key);
    if (gone) {
      // An exit is owed only where the enter was delivered; an ended collision is erased without
      // an event.
      if (it->second.trigger && it->second.reported)
        exits_.push_back(
            MakeEvent(EventType::TriggerExit, it->first, *it->second.a, *it->second.b, {}));
      it = contacts_.erase(it);
      continue;
    }
    const Touch& t = touching_[i++];
    EventType enter = t.trigger ? EventType::TriggerEnter : EventType::CollisionEnter;
    // The new contact goes in before it, which stays on the old contact still to be compared.
    // reported remains false until Dispatch reaches the enter.
    if (it == contacts_.end() || t.key < it->first) {
      contacts_.emplace_hint(it, t.key, Contact{t.a, t.b, t.trigger, false});
      enters_.push_back(MakeEvent(enter, t.key, *t.a, *t.b, t.point));
      continue;
    }
    Contact& old = it->second;
    // isTrigger changed while the pair kept touching: the old contact ends and one of the other
    // kind begins, as if the two had parted and met again.
    if (old.trigger != t.trigger) {
      if (old.trigger && old.reported)
        exits_.push_back(MakeEvent(EventType::TriggerExit, t.key, *t.a, *t.b, {}));
      old = {t.a, t.b, t.trigger, false};
      enters_.push_back(MakeEvent(enter, t.key, *t.a, *t.b, t.point));
    }
    ++it;
  }
  // Within a step, exits are queued ahead of enters.
  for (Event& e : exits_) events_.push_back(std::move(e));
  for (Event& e : enters_) events_.push_back(std::move(e));
  exits_.clear();
  enters_.clear();
  Dispatch();
}

// ---------------------------------------------------------------- calls

PhysicsWorld::Event PhysicsWorld::MakeEvent(EventType type, Key key, Collider& a, Collider& b,
                                            Vector3 point) const {
  // The shared pointers keep both colliders alive until the event is delivered, even if an earlier
  // handler destroys one.
  return {type, key, std::static_pointer_cast<Collider>(a.shared_from_this()),
          std::static_pointer_cast<Collider>(b.shared_from_this()), point};
}

void PhysicsWorld::Dispatch() {
  // A handler that leads back here returns at once; its events are already queued, and the outer
  // loop delivers them in turn.
  if (dispatching_) return;
  dispatching_ = true;
  while (!events_.empty()) {
    Event e = std::move(events_.front());
    events_.pop_front();
    if (e.type != EventType::TriggerExit) {
      // An enter still stands only if nothing ended the contact since it was found.
      auto it = contacts_.find(e.key);
      if (it == contacts_.end() || it->second.trigger != (e.type == EventType::TriggerEnter))
        continue;
      // Set before the handlers run, so that a contact ended from inside one still gets its exit.
      it->second.reported = true;
    }
    Deliver(e);
  }
  dispatching_ = false;
}

void PhysicsWorld::Deliver(const Event& e) {
  Notify(*e.a, *e.b, e.type, e.point);
  Notify(*e.b, *e.a, e.type, e.point);
}

// Tells the collider's own object and, if different, its body's object; when both are the same
// object it is told once.
void PhysicsWorld::Notify(Collider& self, Collider& other, EventType type, Vector3 point) {
  std::vector<GameObject*> receivers{&self.gameObject()};
  if (Rigidbody* body = self.attachedRigidbody())
    if (&body->gameObject() != receivers.front()) receivers.push_back(&body->gameObject());
  Collision collision;
  if (type == EventType::CollisionEnter) {
    collision.collider = &other;
    collision.rigidbody = other.attachedRigidbody();
    collision.gameObject = &other.gameObject();
    collision.transform = &other.transform();
    collision.contacts.push_back({point, &self, &other});
  }
  for (GameObject* object : receivers) {
    // Checked just before the calls, because a handler run earlier in this loop may have destroyed
    // or deactivated the next receiver.
    if (object->destroyed() || !object->activeInHierarchy()) continue;
    auto components = object->components();  // a call may add or remove components
    for (auto& c : components) {
      if (c->destroyed()) continue;
      switch (type) {
        case EventType::TriggerEnter:
          c->OnTriggerEnter(other);
          break;
        case EventType::TriggerExit:
          c->OnTriggerExit(other);
          break;
        case EventType::CollisionEnter:
          c->OnCollisionEnter(collision);
          break;
      }
    }
  }
}

}  // namespace wrapple
