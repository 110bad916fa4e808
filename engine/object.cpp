/*
 * Keeps the object tree, its poses and the activation state that flows down it. Only local values
 * are stored; world values are worked out on demand by walking up the parents. A pose change
 * stamps its transform from the engine's clock and is reported down the branches that hold
 * watchers. A change of activity, from a flag or a new parent, runs down from the object and hands
 * its components to the engine, which calls their hooks.
 */
#include "engine/object.h"

#include <algorithm>
#include <cstring>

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
  // World pose and activity must be read while the old parent is still linked, since each is
  // derived through the parent chain.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  bool wasActive = owner_.activeInHierarchy();
  int watched = watchedBelow_;
  if (parent_) {
    // Watcher counts move with the subtree: with 2 watchers in it, each old ancestor loses 2 and
    // each new one gains 2.
    if (watched) parent_->AddWatchedBelow(-watched);
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    if (watched) parent_->AddWatchedBelow(watched);
  }
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // World scale 6 under parent scale 2 gives local 3; under parent scale 0 no local value can
    // restore it, so 6 itself is kept.
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    SetLocalScale(
        {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
  }
  // Needed even after the setters, which return early when the local values come out
  // bit-identical, and do not run at all without keepWorld.
  PoseChanged();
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

namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
  // Comparing bits makes 0.0 and -0.0 differ, while a NaN with the same bits counts as unchanged.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::SetLocalPosition(Vector3 position) {
  if (SameBits(position, localPosition_)) return;
  localPosition_ = position;
  PoseChanged();
}

void Transform::SetLocalRotation(Quaternion rotation) {
  if (SameBits(rotation, localRotation_)) return;
  localRotation_ = rotation;
  PoseChanged();
}

void Transform::SetLocalScale(Vector3 scale) {
  if (SameBits(scale, localScale_)) return;
  localScale_ = scale;
  PoseChanged();
}

void Transform::PoseChanged() {
  // Stamps never repeat, so moving from a parent stamped 9 to one stamped 3 still raises
  // worldVersion: this transform itself gets at least 10.
  stamp_ = ++owner_.engine_.poseClock_;
  if (watchedBelow_ > 0) ReportMoved();
}

void Transform::ReportMoved() {
  // A transform may be visited only because it lies on the way to a watched one; then it is passed
  // without a report.
  if (watched_ > 0)
    if (EngineSystem* watcher = owner_.engine_.poseWatcher_) watcher->OnTransformMoved(*this);
  for (Transform* child : children_)
    if (child->watchedBelow_ > 0) child->ReportMoved();
}

std::uint64_t Transform::worldVersion() const {
  // Each change takes a fresh tick of one clock, so the latest tick along the chain moves
  // whenever any link does; a new parent counts as a change of this link.
  std::uint64_t version = stamp_;
  for (const Transform* t = parent_; t; t = t->parent_) version = std::max(version, t->stamp_);
  return version;
}

void Transform::Watch(int delta) {
  watched_ += delta;
  AddWatchedBelow(delta);
}

void Transform::AddWatchedBelow(int delta) {
  for (Transform* t = this; t; t = t->parent_) t->watchedBelow_ += delta;
}

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
  SetLocalRotation(parent_ ? parent_->rotation().Inverse() * world : world);
}

Vector3 Transform::lossyScale() const {
  // Multiplies axis by axis and ignores rotation, so it is only approximate below a rotated,
  // unevenly scaled parent.
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotation, then offset: unrotated, local x 3 with scale 2 and position 5 gives 11
  // in the parent's space.
  Vector3 p = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // Undoes TransformPoint from the root downwards, so 11 becomes (11 - 5) / 2 = 3. An axis with
  // scale 0 has lost its coordinate and yields 0.
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = localRotation_.Inverse() * (p - localPosition_);
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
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
  // Under an inactive parent the flag changes but the effective state does not, so no component is
  // told.
  if (was != now) HierarchyActivationChanged(now);
}

void GameObject::HierarchyActivationChanged(bool nowActive) {
  // Components first, then children whose own flag lets the change through.
  auto comps = components_;
  // Walks a copy, so a hook that attaches a component cannot upset the loop, and each component
  // stays alive through its call.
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
  // Owner and serial are set before the engine hears of the component, because gameObject() and
  // engine() go through owner_.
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
  // On an inactive object only the flag is stored; it counts once the object becomes active.
  if (!owner_->activeInHierarchy()) return;
  if (enabled)
    engine().ActivateComponent(*this);
  else if (enabledCalled_) {
    // Without an earlier OnEnable there is no OnDisable. The flag and the phase lists are settled
    // before the hook runs.
    enabledCalled_ = false;
    engine().RefreshPhases(*this);
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // Needs an attached component: owner_ is still null in the constructor.
  return engine().StartRoutine(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
  engine().StopRoutine(handle);
}

void Component::StopAllCoroutines() {
  engine().StopRoutinesOf(*this);
}

}  // namespace wrapple
