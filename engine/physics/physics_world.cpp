#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"

namespace wrapple {

PhysicsWorld::PhysicsWorld(Engine& /*engine*/) {}

PhysicsWorld::~PhysicsWorld() {
  // Whatever is still registered outlives the world only during engine teardown.
  for (Collider* c : colliders_) c->world_ = nullptr;
  for (Rigidbody* b : bodies_) b->world_ = nullptr;
  events_.clear();
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::Add(Collider& collider) {
  if (collider.world_) return;
  collider.world_ = this;
  auto at = std::lower_bound(
      colliders_.begin(), colliders_.end(), &collider,
      [](const Collider* l, const Collider* r) { return l->creationOrder() < r->creationOrder(); });
  colliders_.insert(at, &collider);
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
  std::erase_if(contacts_, [&](const auto& entry) {
    return entry.second.a == &collider || entry.second.b == &collider;
  });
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

// ---------------------------------------------------------------- ray casts

bool PhysicsWorld::Raycast(const Ray& input, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, ColliderFilter accept) const {
  hit = {};
  Ray ray(input.origin, input.direction);
  if (ray.direction.sqrMagnitude() == 0 || !geometry::IsFinite(ray.origin) || !(maxDistance >= 0))
    return false;
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  Vector3 d = ray.direction, inverse{1.0f / d.x, 1.0f / d.y, 1.0f / d.z};
  float best = maxDistance;
  const Collider* winner = nullptr;
  RaycastHit candidate;
  for (const Collider* c : colliders_) {
    if (!LayerMask::Contains(layerMask, c->gameObject().layer)) continue;
    if (c->isTrigger && !hitTriggers) continue;
    if (accept && !accept(*c)) continue;
    const Pose& pose = c->pose();
    if (!pose.invertible) continue;
    if (useBroadPhase && !c->WorldBounds(pose).IntersectRay(ray.origin, d, inverse, best, nullptr))
      continue;
    if (!c->RaycastShape(pose, ray, best, candidate)) continue;
    if (winner && !(candidate.distance < best)) continue;
    best = candidate.distance;
    winner = c;
    hit = candidate;
  }
  if (!winner) return false;
  winner->FillHit(hit);
  return true;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::OnFixedStep(Engine& /*engine*/, double dt) {
  for (Rigidbody* body : std::vector<Rigidbody*>(bodies_))
    if (body->world_ == this) body->Step(gravity, static_cast<float>(dt));
  UpdateContacts();
}

void PhysicsWorld::UpdateContacts() {
  struct Entry {
    Collider* collider;
    Rigidbody* body;
    Bounds box;
    CrossSection section;
    bool sectionDone = false;
  };
  std::vector<Entry> entries;
  entries.reserve(colliders_.size());
  for (Collider* c : colliders_) {
    const Pose& pose = c->pose();
    if (!pose.invertible) continue;
    entries.push_back({c, c->attachedRigidbody(), c->WorldBounds(pose), {}});
  }
  auto section = [](Entry& e) -> const CrossSection& {
    if (!e.sectionDone) {
      e.section = e.collider->ComputeCrossSection(e.collider->pose());
      e.sectionDone = true;
    }
    return e.section;
  };

  struct Touch {
    Key key;
    Collider* a;
    Collider* b;
    bool trigger;
    Vector3 point;
  };
  std::vector<Touch> touching;  // in key order, as the entries are in creation order
  for (std::size_t i = 0; i < entries.size(); ++i)
    for (std::size_t j = i + 1; j < entries.size(); ++j) {
      Entry &a = entries[i], &b = entries[j];
      if ((!a.body && !b.body) || a.body == b.body) continue;
      Vector3 da = a.box.center - b.box.center, e = a.box.extents + b.box.extents;
      if (std::abs(da.x) > e.x || std::abs(da.y) > e.y) continue;
      Vector2 at;
      if (!CrossSection::Overlap(section(a), section(b), &at)) continue;
      touching.push_back({{a.collider->creationOrder(), b.collider->creationOrder()},
                          a.collider,
                          b.collider,
                          a.collider->isTrigger || b.collider->isTrigger,
                          {at.x, at.y, 0}});
    }

  // Compare with the contacts of the last step.
  std::vector<Event> exits, enters;
  auto it = contacts_.begin();
  std::size_t i = 0;
  while (it != contacts_.end() || i < touching.size()) {
    bool gone = i == touching.size() || (it != contacts_.end() && it->first < touching[i].key);
    if (gone) {
      if (it->second.trigger && it->second.reported)
        exits.push_back(
            MakeEvent(EventType::TriggerExit, it->first, *it->second.a, *it->second.b, {}));
      it = contacts_.erase(it);
      continue;
    }
    const Touch& t = touching[i++];
    EventType enter = t.trigger ? EventType::TriggerEnter : EventType::CollisionEnter;
    if (it == contacts_.end() || t.key < it->first) {
      contacts_.emplace_hint(it, t.key, Contact{t.a, t.b, t.trigger, false});
      enters.push_back(MakeEvent(enter, t.key, *t.a, *t.b, t.point));
      continue;
    }
    Contact& old = it->second;
    if (old.trigger != t.trigger) {
      if (old.trigger && old.reported)
        exits.push_back(MakeEvent(EventType::TriggerExit, t.key, *t.a, *t.b, {}));
      old = {t.a, t.b, t.trigger, false};
      enters.push_back(MakeEvent(enter, t.key, *t.a, *t.b, t.point));
    }
    ++it;
  }
  for (Event& e : exits) events_.push_back(std::move(e));
  for (Event& e : enters) events_.push_back(std::move(e));
  Dispatch();
}

// ---------------------------------------------------------------- calls

PhysicsWorld::Event PhysicsWorld::MakeEvent(EventType type, Key key, Collider& a, Collider& b,
                                            Vector3 point) const {
  return {type, key, std::static_pointer_cast<Collider>(a.shared_from_this()),
          std::static_pointer_cast<Collider>(b.shared_from_this()), point};
}

void PhysicsWorld::Dispatch() {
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
