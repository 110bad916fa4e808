#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace wrapple {

class Collider;
class Component;
class Engine;
struct Collision;
class GameObject;
struct Scene;

namespace detail {
// dynamic_cast<T*>(&component), remembered per dynamic type (see below).
template <class T>
T* ComponentAs(Component& component);
}  // namespace detail

// Position, rotation and scale of an object relative to its parent, and the object tree.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const {
    WRAPPLE_ASSERT(i >= 0 && i < childCount(),
                   "GetChild: no child at that index; check childCount()");
    return i >= 0 && i < childCount() ? children_[i] : nullptr;
  }
  Transform* Find(const std::string& name) const;  // direct child by name

  // keepWorld keeps the world pose; otherwise the local values stay as they are.
  void SetParent(Transform* parent, bool keepWorld = true);
  void SetAsLastSibling();
  int GetSiblingIndex() const;

  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  // Setting a value equal bit for bit to the present one changes nothing, the version included.
  void SetLocalPosition(Vector3 position);
  void SetLocalRotation(Quaternion rotation);
  void SetLocalScale(Vector3 scale);

  // Goes up whenever this transform or one above it moves, turns, scales or changes parent,
  // so that whatever is derived from the world pose (a collider's pose, its bounds in the broad
  // phase) is derived again only when it changed. Costs a walk up the parent chain.
  std::uint64_t worldVersion() const;

  // Something keeps a view of this transform's world pose (a collider in the physics world): a
  // change of the pose here or above reaches the engine's pose watcher, through subtrees that
  // hold a watched transform only. Counted, so several watchers may share one transform.
  void Watch(int delta);

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 lossyScale() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

 private:
  friend class GameObject;
  friend class Engine;
  void PoseChanged();
  void ReportMoved();
  void AddWatchedBelow(int delta);

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  std::uint64_t stamp_ = 0;  // the engine's pose clock when this transform itself last changed
  int watched_ = 0;          // watchers of this transform
  int watchedBelow_ = 0;     // watchers of this transform and those below it
};

// A scene object: name, tag, layer, an active flag, a transform and components.
// Created and owned by the engine; held elsewhere through Ref<GameObject>.
class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Engine& engine() const { return engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }
  bool destroyed() const { return destroyed_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = detail::ComponentAs<T>(*c)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }

 private:
  friend class Engine;
  friend class Component;
  friend class Transform;
  void Attach(std::shared_ptr<Component> c);
  void HierarchyActivationChanged(bool nowActive);

  Engine& engine_;
  Transform transform_;
  Scene* scene_ = nullptr;
  std::uint64_t serial_ = 0;  // creation order in the engine: the order of Engine::objects()
  bool activeSelf_ = true;
  bool destroyed_ = false;
  std::vector<std::shared_ptr<Component>> components_;
};

// Behaviour attached to a GameObject. The engine calls the virtual hooks.
class Component : public std::enable_shared_from_this<Component> {
 public:
  virtual ~Component();

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  Engine& engine() const { return owner_->engine(); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }
  bool destroyed() const { return destroyed_; }
  // Place among the components of its engine, in the order they were added to objects: ties in
  // ray casts, contact calls and drawing follow it. Counted per engine, so two engines in one
  // process number their components alike.
  std::uint64_t creationSerial() const { return serial_; }

  // Engine calls, in the order the engine makes them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The engine's own versions note that the component has nothing to do in that phase, and
  // the engine stops calling it there.
  virtual void FixedUpdate() { phaseUnused_[kFixedPhase] = true; }
  virtual void Update() { phaseUnused_[kUpdatePhase] = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // Contacts, reported by the physics step to components of both objects.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collision& /*collision*/) {}

  // Routines run on the main thread and stop with this component's object.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

 private:
  friend class GameObject;
  friend class Engine;
  static constexpr int kUpdatePhase = 0, kFixedPhase = 1;
  GameObject* owner_ = nullptr;
  std::uint64_t serial_ = 0;
  bool inPhase_[2] = {false, false};      // in the engine's list of that phase
  bool phaseUnused_[2] = {false, false};  // the phase's call is Component's own, which does nothing
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children())
    if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

namespace detail {

// Whether a component is a T is fixed by its most derived type, and so is where the T sits in
// it; dynamic_cast finds both again on every call, comparing type names up the bases. Looked up
// by type, the answer costs a compare or two: a small table per thread and per T, with room for
// more types than the game has components, so that no type a frame asks about pushes another
// out (the types' places in it were their address bits once, and how often two of them shared
// a slot and took turns in it changed from one build of the game to the next).
template <class T>
T* ComponentAs(Component& component) {
  struct Known {
    const std::type_info* type = nullptr;
    std::int32_t offset = 0;
    bool is = false;
  };
  constexpr int kSlotBits = 7;
  constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static thread_local Known known[kSlots];
  const std::type_info* type = &typeid(component);
  char* at = reinterpret_cast<char*>(&component);
  std::size_t slot = static_cast<std::size_t>(
      (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) * 0x9e3779b97f4a7c15u) >>
      (64 - kSlotBits));
  for (std::size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) % kSlots) {
    const Known& k = known[slot];
    if (k.type == type) return k.is ? reinterpret_cast<T*>(at + k.offset) : nullptr;
    if (!k.type) break;  // a type not met before takes the first free slot
  }
  T* t = dynamic_cast<T*>(&component);
  Known& k = known[slot];
  k.type = type;
  k.is = t != nullptr;
  k.offset = t ? static_cast<std::int32_t>(
                     reinterpret_cast<char*>(const_cast<std::remove_const_t<T>*>(t)) - at)
               : 0;
  return t;
}

}  // namespace detail

// A weak reference to a component from a raw pointer of the live scene.
template <class T>
Ref<T> MakeRef(T* component) {
  if (!component) return {};
  return Ref<T>(std::static_pointer_cast<T>(component->shared_from_this()));
}

}  // namespace wrapple
