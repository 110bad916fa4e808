#include "engine/object.h"

#include <algorithm>

#include "engine/engine.h"

namespace wrapple {

// ---- Transform

Transform* Transform::Find(const std::string& name) const {
  for (Transform* c : children_)
    if (c->gameObject().name == name) return c;
  return nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  bool wasActive = owner_.activeInHierarchy();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                  safeDiv(worldScale.z, ps.z)};
  }
  bool nowActive = owner_.activeInHierarchy();
  if (wasActive != nowActive) owner_.HierarchyActivationChanged(nowActive);
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  siblings.push_back(this);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion world) {
  localRotation = parent_ ? parent_->rotation().Inverse() * world : world;
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = localRotation * Vector3::Scale(localScale, local) + localPosition;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = localRotation.Inverse() * (p - localPosition);
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safeDiv(p.x, localScale.x), safeDiv(p.y, localScale.y), safeDiv(p.z, localScale.z)};
}

// ---- GameObject

GameObject::GameObject(Engine& engine, std::string n)
    : name(std::move(n)), engine_(engine), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  if (was != now) HierarchyActivationChanged(now);
}

void GameObject::HierarchyActivationChanged(bool nowActive) {
  // Components first, then children whose own flag lets the change through.
  auto comps = components_;
  for (auto& c : comps) {
    if (nowActive)
      engine_.ActivateComponent(*c);
    else
      engine_.DeactivateComponent(*c);
  }
  auto children = transform_.children();
  for (Transform* child : children)
    if (child->gameObject().activeSelf_) child->gameObject().HierarchyActivationChanged(nowActive);
}

void GameObject::Attach(std::shared_ptr<Component> c) {
  c->owner_ = this;
  c->serial_ = engine_.nextComponentSerial_++;
  components_.push_back(c);
  engine_.ComponentAttached(*c);
}

// ---- Component

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_->activeInHierarchy()) return;
  if (enabled)
    engine().ActivateComponent(*this);
  else if (enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  return engine().StartRoutine(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
  engine().StopRoutine(handle);
}

void Component::StopAllCoroutines() {
  engine().StopRoutinesOf(*this);
}

}  // namespace wrapple
