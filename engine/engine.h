#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/application.h"
#include "engine/config.h"
#include "engine/engine_system.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/net/http_client.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/render/image_decoder.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/store/key_value_store.h"
#include "engine/time.h"
#include "engine/trace.h"

namespace wrapple {

struct Scene {
  std::string name;
};

// A scene loading in the background. It is shown once `allowSceneActivation` is true.
class AsyncOperation {
 public:
  bool allowSceneActivation = true;
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.9f; }
  const std::string& sceneName() const { return sceneName_; }

 private:
  friend class Engine;
  std::string sceneName_;
  bool done_ = false;
};

struct EngineOptions {
  std::vector<std::string> contentRoots;  // first match wins
  std::string storePath;                  // empty: the store lives in memory only
  HttpDeliveryPolicy http;
  double wallClockStart = -1;  // < 0: the system clock
  std::uint64_t seed = 1;
  TraceSink* trace = nullptr;
  // Where log lines go besides the trace, attached before anything at start-up can log.
  std::vector<Logger::Sink> logSinks;
  // Decodes downloaded pictures; none: every downloaded picture fails to decode.
  std::shared_ptr<const ImageDecoder> imageDecoder;
};

// The running game: objects and scenes, clocks, routines, and the platform services.
// One engine exists at a time; game code reaches it through Engine::Current().
class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();

  // --- objects
  GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
  // Destroyed at the end of the frame (its children with it).
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  void DestroyImmediate(GameObject* object);
  // The object (a root) lives on when the scene changes.
  void DontDestroyOnLoad(GameObject* object);
  // First active object with this name.
  GameObject* Find(const std::string& name) const;
  template <class T>
  T* FindObjectOfType() const;
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }

  // Components added while a build scope is open get Awake/OnEnable when the scope closes, so
  // that builders can set their fields first, as a loaded scene or template would.
  class BuildScope {
   public:
    explicit BuildScope(Engine& e) : e_(e) { ++e_.buildDepth_; }
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Engine& e_;
  };

  // --- scenes
  using SceneBuilder = std::function<void(Engine&)>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return sceneBuilders_.count(name) > 0; }
  // Switches at the end of the frame.
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_->name; }

  // Builds and shows a scene at once (the first scene of a run).
  void OpenFirstScene(const std::string& name);

  // Instantiates a template by path inside a build scope; nullptr when there is none.
  GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);

  // --- the frame
  void Frame(double deltaSeconds);
  void SetFocus(bool hasFocus);
  void SetPause(bool paused);

  // Pointer events from the backend or the runner, handed to the UI at the next frame start.
  void QueuePointer(PointerEvent event) { pointerQueue_.push_back(event); }
  // This frame's pointer events, in order (the event system routes them).
  const std::vector<PointerEvent>& pointerEvents() const { return pointerThisFrame_; }
  const PointerState& pointer() const { return pointer_; }

  // Keys pressed since the last frame, by name ("space", "escape"...).
  void PressKey(const std::string& name) { keysPressed_.push_back(name); }
  bool GetKeyDown(const std::string& name) const;

  // Text typed since the last frame (UTF-8), for the focused text field.
  void TypeText(const std::string& utf8) { textQueue_ += utf8; }
  const std::string& typedText() const { return textThisFrame_; }

  // --- routines
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutinesOf(const Component& owner);
  std::size_t RunningRoutines() const { return routines_.size(); }

  // --- services
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  WallClock& wallClock() { return wallClock_; }
  double Now() const { return wallClock_.Now(time_.unscaledTime); }
  Logger& logger() { return logger_; }
  KeyValueStore& store() { return store_; }
  HttpClient& http() { return *http_; }
  Application& application() { return application_; }
  Resources& resources() { return resources_; }
  Config& config() { return config_; }
  Random& random() { return random_; }
  const ImageDecoder* imageDecoder() const { return options_.imageDecoder.get(); }

  // The engine's system of this type, created on first use.
  template <class T>
  T& GetSystem() {
    // Asked on every ray cast and every sound: a slot per type, not a search by type name.
    static const std::size_t slot = NewSystemSlot();
    if (slot < systemSlots_.size() && systemSlots_[slot])
      return static_cast<T&>(*systemSlots_[slot]);
    auto created = std::make_unique<T>(*this);
    T& ref = *created;
    systems_.emplace_back(std::type_index(typeid(T)), std::move(created));
    if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1, nullptr);
    systemSlots_[slot] = &ref;
    return ref;
  }

  // The system told of every move of a watched transform; nullptr for none.
  void SetPoseWatcher(EngineSystem* watcher) { poseWatcher_ = watcher; }

  // Writes a trace record of this type, stamped with the time and frame.
  void Trace(const std::string& type,
             nlohmann::ordered_json members = nlohmann::ordered_json::object());
  bool tracing() const { return trace_ != nullptr; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  struct RunningRoutine {
    std::uint64_t id;
    std::weak_ptr<Component> owner;
    const Component* ownerKey;
    Routine::Handle root;
  };

  // A number for each system type, the same in every engine of the process; it only places the
  // type's entry in systemSlots_ and orders nothing.
  static std::size_t NewSystemSlot();
  void ComponentAttached(Component& c);
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void RunStarts();
  void FixedStep();
  void RunRoutines();
  // A routine that ended with an exception is logged, never fatal.
  void ReportFailure(const std::exception_ptr& error);
  // Resumes a routine's coroutine. A routine stopped while its own code runs (a popup that
  // switches its object off from its routine) is destroyed once the coroutine has suspended.
  void Resume(std::uint64_t id, Routine::Handle h);
  // Destroys a stopped routine's frames, or defers that while they are on the stack.
  void Dispose(std::uint64_t id, Routine::Handle root);
  void FinishDestroys();
  void SwitchScenes();
  void DestroyNow(GameObject& object);
  void ActivateScene(const std::string& name);
  // Calls Update (phase 0) or FixedUpdate (phase 1) of each component that is started, switched
  // on and has its own version of the call, in creation order; the list changes only when a
  // component is started, enabled, disabled or destroyed.
  template <class F>
  void ForEachInPhase(int phase, F&& f);
  // Puts the component in or out of the phase lists after a change of its state.
  void RefreshPhases(Component& c);
  template <class F>
  void ForEachSystem(F&& f);

  EngineOptions options_;
  TimeState time_;
  WallClock wallClock_;
  Logger logger_;
  KeyValueStore store_;
  std::unique_ptr<HttpClient> http_;
  Application application_;
  Resources resources_;
  Config config_;
  Random random_;
  TraceSink* trace_ = nullptr;

  std::vector<std::shared_ptr<GameObject>> objects_;
  // Destroyed objects whose memory is released at the end of the frame, so that code still
  // running on them (a component destroying its own object) stays safe.
  std::vector<std::shared_ptr<GameObject>> graveyard_;
  std::vector<std::weak_ptr<Component>> components_;  // creation order: the call order
  std::vector<std::weak_ptr<Component>> pendingStart_;
  // Something was added to pendingStart_ since a pass found none of it ready to start. A
  // component becomes ready only by being switched on, which adds it, so otherwise a pass would
  // start nothing and leave the list as it was.
  bool startsMayBeReady_ = false;
  std::vector<Component*> phases_[2];  // by creation serial
  bool phaseChanged_[2] = {false, false};
  std::vector<std::weak_ptr<Component>> pendingAwake_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<std::weak_ptr<Component>> componentDestroyQueue_;
  int buildDepth_ = 0;
  std::uint64_t nextComponentSerial_ = 1;
  std::uint64_t poseClock_ = 0;  // ticks once per change of any transform's local pose
  EngineSystem* poseWatcher_ = nullptr;

  std::map<std::string, SceneBuilder> sceneBuilders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  std::string pendingScene_;
  std::shared_ptr<AsyncOperation> pendingAsync_;

  std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
  std::vector<EngineSystem*> systemSlots_;  // by NewSystemSlot() number
  std::vector<PointerEvent> pointerQueue_;
  std::vector<PointerEvent> pointerThisFrame_;
  PointerState pointer_;
  std::vector<std::string> keysPressed_;
  std::vector<std::string> keysThisFrame_;
  std::string textQueue_;
  std::string textThisFrame_;

  std::vector<RunningRoutine> routines_;
  std::vector<std::uint64_t> resuming_;  // routines whose code is on the stack, innermost last
  std::vector<std::pair<std::uint64_t, Routine::Handle>> stoppedWhileResuming_;
  std::uint64_t nextRoutineId_ = 1;
};

template <class T>
T* Engine::FindObjectOfType() const {
  for (auto& o : objects_)
    if (!o->destroyed() && o->activeInHierarchy())
      if (auto* c = o->GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace wrapple
