/*
 * Runs the game one frame at a time and owns the objects, components, scenes and routines that
 * live in it. Each frame takes in queued input, starts new components, runs the fixed steps, then
 * updates, routines and system hooks, and only then carries out queued destroys and scene
 * switches. Callbacks may create, disable, destroy or stop nearly anything while a list is being
 * walked, so the loops work on snapshots, indexes or ids and look things up again after each call.
 * State flags are set before the callback they belong to, so that nested calls see the new state.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/camera.h"

namespace wrapple {

namespace {
Engine* g_current = nullptr;
}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      wallClock_(options_.wallClockStart),
      http_(std::make_unique<HttpClient>(options_.http)),
      random_(options_.seed),
      trace_(options_.trace) {
  g_current = this;
  // Loading the configuration reports bad files through Logger::Current(), so this has to come
  // before config_.Load.
  Logger::SetCurrent(&logger_);
  // Sinks first, so that nothing start-up reports is lost.
  for (auto& sink : options_.logSinks) logger_.AddSink(sink);
  logger_.AddSink([this](LogLevel level, const std::string& text) {
    Trace("log", {{"level", LogLevelName(level)}, {"text", text}});
  });
  resources_.SetRoots(options_.contentRoots);
  config_.Load(options_.contentRoots);
  store_.SetWriteListener([this](const std::string& key, const std::string& value) {
    Trace("store", {{"key", key}, {"value", value}});
  });
  // Progress that cannot be kept is always said, whatever the debug switch.
  store_.SetErrorListener([this](const std::string& op, const std::string& error) {
    logger_.WriteAlways(LogLevel::Error, (op == "open" ? "Store: " : "Saving progress: ") + error);
    Trace("store_error", {{"op", op}, {"path", store_.path()}, {"error", error}});
  });
  // The listeners and the clock are in place before Open, so a failure to open is already logged
  // and traced.
  store_.SetClock([this] { return wallClock_.Now(time_.unscaledTime); });
  if (!options_.storePath.empty()) store_.Open(options_.storePath, options_.storeDurability);
  application_.SetOnlineListener([this](bool online) { http_->SetOnline(online); });
  // An unnamed scene stands in until the first real one, so that activeScene_ is not null and
  // objects created early have a scene to belong to.
  scenes_.push_back(std::make_unique<Scene>(Scene{""}));
  activeScene_ = scenes_.back().get();
}

Engine::~Engine() {
  // Coroutine frames go first, while the components and objects their locals may refer to still
  // exist.
  for (auto& r : routines_) Routine::DestroyChain(r.root);
  routines_.clear();
  // Components may talk to systems as they go, so systems outlive the objects.
  // Objects go before the services they might still call.
  for (auto& o : objects_) o->transform_.children_.clear();
  // All components are released before the first object is dropped, so a component's destructor
  // can still reach its owner.
  for (auto& o : objects_) o->components_.clear();
  objects_.clear();
  cameraObjects_.clear();
  graveyard_.clear();
  components_.clear();
  phases_[0].clear();
  phases_[1].clear();
  systems_.clear();
  systemSlots_.clear();
  http_.reset();
  if (g_current == this) g_current = nullptr;
  if (Logger::Current() == &logger_) Logger::SetCurrent(nullptr);
}

Engine& Engine::Current() {
  WRAPPLE_ASSERT(g_current, "Engine::Current() with no engine alive; make an Engine first");
  return *g_current;
}
Engine* Engine::CurrentOrNull() {
  return g_current;
}

std::size_t Engine::NewSystemSlot() {
  static std::size_t next = 0;
  return next++;
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateGameObject(const std::string& name, Transform* parent) {
  auto object = std::make_shared<GameObject>(*this, name);
  object->serial_ = nextObjectSerial_++;
  object->scene_ = activeScene_;
  if (parent) {
    object->transform_.parent_ = parent;
    parent->children_.push_back(&object->transform_);
    // A child takes its parent's scene, not the active one; under a parent kept across scenes that
    // is null, so the child is kept too.
    object->scene_ = parent->gameObject().scene_;
  }
  objects_.push_back(object);
  return object.get();
}

void Engine::Destroy(GameObject* object) {
  if (!object || object->destroyed_) return;
  // Queuing the same object twice does no harm, because FinishDestroys skips what is already
  // destroyed.
  destroyQueue_.push_back(object->ref());
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  componentDestroyQueue_.push_back(component->weak_from_this());
}

void Engine::DestroyImmediate(GameObject* object) {
  if (object && !object->destroyed_) DestroyNow(*object);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->transform().parent()) root = &root->transform().parent()->gameObject();
  // The whole tree is marked, starting from its root even when a child was passed in. A null
  // scene_ is what ActivateScene looks for when it spares an object.
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = nullptr;
    for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
  }
}

GameObject* Engine::Find(const std::string& name) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->name == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

void Engine::DestroyNow(GameObject& object) {
  // Children first, so that a parent's OnDestroy still sees a consistent tree above it.
  std::vector<GameObject*> order;
  // For A with child B and grandchild C, the walk records A, B, C and the callbacks below run in
  // reverse: C, B, A.
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed_) continue;
    // The flag is set on the whole tree before any callback runs, so a Destroy or DestroyImmediate
    // on one of these objects from OnDisable or OnDestroy returns at once.
    o->destroyed_ = true;
    order.push_back(o);
    for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    for (auto& c : (*it)->components_) {
      if (c->enabledCalled_) {
        // Clearing the flag first keeps a nested deactivation from calling OnDisable a second
        // time.
        c->enabledCalled_ = false;
        RefreshPhases(*c);
        c->OnDisable();
      }
      StopRoutinesOf(*c);
      // OnDestroy is paired with Awake: a component that was never woken gets neither.
      if (c->awoken_ && !c->destroyed_) c->OnDestroy();
      c->destroyed_ = true;
      RefreshPhases(*c);
    }
  }
  // Only the top object needs unlinking from a surviving parent; the links inside the tree are
  // cleared in one go below.
  if (Transform* p = object.transform().parent()) {
    auto& siblings = p->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object.transform()),
                   siblings.end());
    object.transform_.parent_ = nullptr;
  }
  for (GameObject* o : order) o->transform_.children_.clear();
  std::erase_if(objects_, [this](const std::shared_ptr<GameObject>& o) {
    if (!o->destroyed_) return false;
    // The graveyard keeps the memory until FinishDestroys, so raw pointers held further up the
    // stack can still be read.
    graveyard_.push_back(o);
    return true;
  });
  std::erase_if(cameraObjects_, [](const GameObject* o) { return o->destroyed_; });
}

// ---------------------------------------------------------------- components

void Engine::ComponentAttached(Component& c) {
  components_.push_back(c.weak_from_this());
  if (detail::ComponentAs<Camera>(c)) {
    GameObject* o = c.owner_;
    // The list stays sorted by object serial, and an object with two cameras is entered once.
    auto at = std::lower_bound(
        cameraObjects_.begin(), cameraObjects_.end(), o,
        [](const GameObject* l, const GameObject* r) { return l->serial_ < r->serial_; });
    if (at == cameraObjects_.end() || *at != o) cameraObjects_.insert(at, o);
  }
  // An open scope only notes the component; Awake waits until the builder has set its fields.
  if (buildDepth_ > 0) {
    pendingAwake_.push_back(c.weak_from_this());
    return;
  }
  if (c.owner_->activeInHierarchy()) ActivateComponent(c);
}

Engine::BuildScope::~BuildScope() {
  // Only the outermost scope wakes anything. The depth is already 0 by then, so ActivateComponent
  // no longer turns back, and components added from inside an Awake are woken at once.
  if (--e_.buildDepth_ > 0) return;
  // The list is moved out because an Awake may open a scope of its own and fill pendingAwake_
  // again.
  auto pending = std::move(e_.pendingAwake_);
  e_.pendingAwake_.clear();
  for (auto& w : pending)
    if (auto c = w.lock())
      if (!c->destroyed_ && c->owner_->activeInHierarchy()) e_.ActivateComponent(*c);
}

void Engine::ActivateComponent(Component& c) {
  if (c.destroyed_) return;
  if (buildDepth_ > 0 && !c.awoken_) return;  // the scope's end wakes it
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    // Awake may have destroyed the component or switched its object off; OnEnable and Start must
    // not follow then.
    if (c.destroyed_ || !c.owner_->activeInHierarchy()) return;
  }
  if (c.enabled_ && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    RefreshPhases(c);
    c.OnEnable();
  }
  if (!c.started_) {
    // A disabled component is queued as well, and repeated activation can queue it twice.
    // RunStarts keeps the first case waiting and skips the second by started_.
    pendingStart_.push_back(c.weak_from_this());
    startsMayBeReady_ = true;
  }
}

void Engine::DeactivateComponent(Component& c) {
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    RefreshPhases(c);
    c.OnDisable();
  }
  // Switching an object off ends its routines.
  StopRoutinesOf(c);
}

void Engine::RefreshPhases(Component& c) {
  for (int phase = 0; phase < 2; ++phase) {
    // This condition alone decides membership, so code that changes one of these flags calls
    // RefreshPhases afterwards.
    bool in = c.started_ && c.enabledCalled_ && !c.destroyed_ && !c.phaseUnused_[phase];
    if (in == c.inPhase_[phase]) continue;
    c.inPhase_[phase] = in;
    auto& list = phases_[phase];
    // Inserting by serial keeps creation order however often a component is switched off and on.
    auto at = std::lower_bound(list.begin(), list.end(), c.serial_,
                               [](const Component* l, std::uint64_t s) { return l->serial_ < s; });
    if (in)
      list.insert(at, &c);
    else
      list.erase(at);
    // Tells a pass in progress that its index may no longer point at the next component.
    phaseChanged_[phase] = true;
  }
}

// Walks a list that the callbacks may change. Say it holds serials 3, 5, 8 and component 5
// disables itself: the list becomes 3, 8 and the old index 2 would miss 8. Searching for the first
// serial above last, which is 5, gives index 1, so 8 is still called.
template <class F>
void Engine::ForEachInPhase(int phase, F&& f) {
  // Components added during the pass wait for the next one; those switched on or off during it
  // are called or passed over as they stand when the pass reaches them.
  const std::uint64_t limit = nextComponentSerial_;
  auto& list = phases_[phase];
  std::uint64_t last = 0;
  std::size_t i = 0;
  phaseChanged_[phase] = false;
  for (;;) {
    if (phaseChanged_[phase]) {
      phaseChanged_[phase] = false;
      i = static_cast<std::size_t>(
          std::upper_bound(list.begin(), list.end(), last,
                           [](std::uint64_t s, const Component* r) { return s < r->serial_; }) -
          list.begin());
    }
    // The list is sorted, so once one serial reaches the limit all those behind it are new as
    // well.
    if (i >= list.size() || list[i]->serial_ >= limit) break;
    Component& c = *list[i++];
    last = c.serial_;
    // A component switched on while its object is off (from inside its own OnEnable) is in the
    // list and waits here.
    if (!c.isActiveAndEnabled()) continue;
    f(c);
    // The call itself may have set phaseUnused_; taking the component out now spares later passes
    // the call.
    if (c.phaseUnused_[phase]) RefreshPhases(c);
  }
}

template <class F>
void Engine::ForEachSystem(F&& f) {
  // A system may create another while it runs; that one joins from the next call.
  std::size_t n = systems_.size();
  // Indexing still works when a new system makes the vector grow, where an iterator would not.
  for (std::size_t i = 0; i < n; ++i) f(*systems_[i].second);
}

void Engine::RunStarts() {
  if (!startsMayBeReady_) return;
  while (!pendingStart_.empty()) {
    // A Start may add components. They land in the emptied list and are started by another round
    // of this loop, within the same call.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& w : batch) {
      auto c = w.lock();
      if (!c || c->destroyed_ || c->started_) continue;
      if (!c->isActiveAndEnabled()) {
        pendingStart_.push_back(w);  // starts when it is switched on
        continue;
      }
      // Set before Start, so that a duplicate entry or a nested RunStarts cannot start it again.
      c->started_ = true;
      RefreshPhases(*c);
      c->Start();
    }
    // Those still waiting to be switched on stay for a later frame.
    bool anyReady = std::any_of(pendingStart_.begin(), pendingStart_.end(), [](auto& w) {
      auto c = w.lock();
      return c && !c->started_ && c->isActiveAndEnabled();
    });
    // Without this check, components that stay disabled would be requeued forever.
    if (!anyReady) break;
  }
  startsMayBeReady_ = false;
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
  sceneBuilders_[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    logger_.Write(LogLevel::Error, "Scene '" + name + "' does not exist");
    return;
  }
  // Only the name is noted; a second call in the same frame replaces the first.
  pendingScene_ = name;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  if (!HasScene(name)) {
    logger_.Write(LogLevel::Error, "Scene '" + name + "' does not exist");
    // The operation for an unknown scene is not queued, so its isDone() stays false.
    return op;
  }
  pendingAsync_ = op;
  return op;
}

GameObject* Engine::Instantiate(const std::string& path, Transform* parent) {
  // The scope closes as the function returns, so outside any other scope the new components are
  // awake before the caller gets the pointer.
  BuildScope scope(*this);
  return resources_.Instantiate(*this, path, parent);
}

void Engine::ActivateScene(const std::string& name) {
  // Everything of the old scene goes, except objects marked to survive.
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o->scene_ && !o->destroyed_ && !o->transform().parent()) roots.push_back(o.get());
  // A callback may already have destroyed a later root. Its pointer is still readable because the
  // graveyard holds the object.
  for (GameObject* r : roots)
    if (!r->destroyed_) DestroyNow(*r);
  std::erase_if(scenes_,
                [this](const std::unique_ptr<Scene>& s) { return s.get() != activeScene_; });
  // The new scene is added before the old one is erased, so activeScene_ is repointed while its
  // old target still exists.
  scenes_.push_back(std::make_unique<Scene>(Scene{name}));
  activeScene_ = scenes_.back().get();
  std::erase_if(scenes_,
                [this](const std::unique_ptr<Scene>& s) { return s.get() != activeScene_; });
  Trace("scene", {{"name", name}});
  // Awake and OnEnable for the scene's components run after the builder has returned, when the
  // whole scene is in place.
  BuildScope scope(*this);
  sceneBuilders_[name](*this);
}

void Engine::OpenFirstScene(const std::string& name) {
  if (!HasScene(name)) {
    logger_.Write(LogLevel::Error, "Scene '" + name + "' does not exist");
    return;
  }
  ActivateScene(name);
}

bool Engine::GetKeyDown(const std::string& name) const {
  return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), name) != keysThisFrame_.end();
}

void Engine::SwitchScenes() {
  if (!pendingScene_.empty()) {
    // The name is taken out before the scene is built, so a LoadScene made by the builder is kept
    // for the next frame.
    std::string name = std::exchange(pendingScene_, {});
    // A plain load wins over a background one, whose operation is dropped without being marked
    // done.
    pendingAsync_.reset();
    ActivateScene(name);
    return;
  }
  if (pendingAsync_ && pendingAsync_->allowSceneActivation) {
    auto op = std::exchange(pendingAsync_, nullptr);
    ActivateScene(op->sceneName_);
    op->done_ = true;
  }
}

// ---------------------------------------------------------------- frame

void Engine::Frame(double dt) {
  g_current = this;
  ++time_.frameCount;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  double scaled = dt * time_.timeScale;

  // Input is taken once, here; whatever arrives during the frame waits for the next one.
  keysThisFrame_ = std::move(keysPressed_);
  keysPressed_.clear();
  textThisFrame_ = std::move(textQueue_);
  textQueue_.clear();
  pointerThisFrame_ = std::move(pointerQueue_);
  pointerQueue_.clear();
  // These two last one frame, while held carries over. A press and release within one frame leave
  // both true and held false.
  pointer_.downThisFrame = pointer_.upThisFrame = false;
  for (const PointerEvent& e : pointerThisFrame_) {
    if (e.kind == PointerEvent::Kind::Scroll) continue;
    pointer_.position = e.screen;
    if (e.kind == PointerEvent::Kind::Down) pointer_.held = pointer_.downThisFrame = true;
    if (e.kind == PointerEvent::Kind::Up) {
      pointer_.held = false;
      pointer_.upThisFrame = true;
    }
  }
  http_->Poll(time_.unscaledTime);
  ForEachSystem([this](EngineSystem& s) { s.OnFrameStart(*this); });
  // Components added since the last frame get Start before their first fixed step; the second
  // RunStarts catches those the fixed steps added.
  RunStarts();

  time_.fixedAccumulator += scaled;
  // A little slack so that 1/60 s frames give exactly three steps in five frames.
  while (time_.fixedAccumulator >= TimeState::kFixedDeltaTime - 1e-9) {
    time_.fixedAccumulator -= TimeState::kFixedDeltaTime;
    FixedStep();
  }

  // Set after the fixed steps, since each of them leaves its own step length in deltaTime.
  time_.deltaTime = scaled;
  time_.time += scaled;
  RunStarts();
  ForEachInPhase(Component::kUpdatePhase, [](Component& c) { c.Update(); });
  RunRoutines();
  ForEachSystem([this](EngineSystem& s) { s.OnFrameEnd(*this); });
  FinishDestroys();
  SwitchScenes();
  // A scene switch moves the old scene's objects to the graveyard; this second call releases them
  // within the same frame.
  FinishDestroys();
}

void Engine::FixedStep() {
  time_.inFixedStep = true;
  time_.fixedTime += TimeState::kFixedDeltaTime;
  time_.deltaTime = TimeState::kFixedDeltaTime;
  ForEachInPhase(Component::kFixedPhase, [](Component& c) { c.FixedUpdate(); });
  ForEachSystem([this](EngineSystem& s) { s.OnFixedStep(*this, TimeState::kFixedDeltaTime); });
  time_.inFixedStep = false;
}

void Engine::FinishDestroys() {
  // Handles of freed components are swept out below; a frame that frees none skips the sweep.
  bool freed = !graveyard_.empty();
  // OnDisable and OnDestroy may queue further destroys, so this repeats until both queues stay
  // empty.
  while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
    freed = true;
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& w : comps) {
      auto c = w.lock();
      if (!c || c->destroyed_) continue;
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        RefreshPhases(*c);
        c->OnDisable();
      }
      StopRoutinesOf(*c);
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
      RefreshPhases(*c);
      auto& list = c->owner_->components_;
      // The local c still owns the component, so it is not freed in the middle of this step.
      std::erase(list, c);
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : objs)
      if (GameObject* o = r.get(); o && !o->destroyed_) DestroyNow(*o);
  }
  // Components go before their objects: they hold raw pointers to them.
  freed = freed || !graveyard_.empty();
  for (auto& o : graveyard_) o->components_.clear();
  graveyard_.clear();
  if (freed)
    std::erase_if(components_, [](const std::weak_ptr<Component>& w) { return w.expired(); });
}

void Engine::SetFocus(bool hasFocus) {
  application_.isFocused = hasFocus;
  // The count is fixed up front: components added by a callback are not told of this change, and
  // indexing copes with the vector growing.
  std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (auto c = components_[i].lock(); c && !c->destroyed_ && c->isActiveAndEnabled())
      c->OnApplicationFocus(hasFocus);
}

void Engine::SetPause(bool paused) {
  application_.isPaused = paused;
  std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (auto c = components_[i].lock(); c && !c->destroyed_ && c->isActiveAndEnabled())
      c->OnApplicationPause(paused);
}

// ---------------------------------------------------------------- routines

void Engine::ReportFailure(const std::exception_ptr& error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& ex) {
    logger_.Write(LogLevel::Error, std::string("Routine failed: ") + ex.what());
  } catch (...) {
    logger_.Write(LogLevel::Error, "Routine failed");
  }
}

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
  // Release hands the coroutine over, so each path from here on must either store the handle or
  // destroy it.
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!owner.owner_->activeInHierarchy() || owner.destroyed_) {
    logger_.Write(LogLevel::Warning, "A routine cannot start on the inactive object '" +
                                         owner.gameObject().name + "'");
    Routine::DestroyChain(h);
    return {};
  }
  std::uint64_t id = nextRoutineId_++;
  routines_.push_back({id, owner.weak_from_this(), &owner, h});
  // The first stretch runs at once, as the caller expects.
  h.promise().suspendedFrame = time_.frameCount;
  Resume(id, h);
  // The routine's code may have started or stopped others, which moves the entries. If it stopped
  // itself, its entry is gone and h is already destroyed, so the test on it must come before
  // h.done().
  auto it = std::find_if(routines_.begin(), routines_.end(),
                         [id](const RunningRoutine& r) { return r.id == id; });
  if (it != routines_.end() && h.done() && !h.promise().child) {
    ReportFailure(h.promise().error);
    h.destroy();
    routines_.erase(it);
  }
  // The id of a routine that has already finished matches nothing, and StopRoutine ignores it.
  return {id};
}

void Engine::StopRoutine(RoutineHandle handle) {
  auto it = std::find_if(routines_.begin(), routines_.end(),
                         [&](const RunningRoutine& r) { return r.id == handle.id; });
  if (it == routines_.end()) return;
  Routine::Handle h = it->root;
  routines_.erase(it);
  Dispose(handle.id, h);
}

void Engine::StopRoutinesOf(const Component& owner) {
  // Handles are collected first and disposed of afterwards, because destroying a coroutine runs
  // destructors that could reach routines_ again.
  std::vector<std::pair<std::uint64_t, Routine::Handle>> stopped;
  std::erase_if(routines_, [&](const RunningRoutine& r) {
    if (r.ownerKey != &owner) return false;
    stopped.emplace_back(r.id, r.root);
    return true;
  });
  for (auto [id, h] : stopped) Dispose(id, h);
}

void Engine::Dispose(std::uint64_t id, Routine::Handle root) {
  // A running coroutine must not be destroyed, so its handle is parked until Resume gets control
  // back.
  if (std::find(resuming_.begin(), resuming_.end(), id) != resuming_.end())
    stoppedWhileResuming_.emplace_back(id, root);
  else
    Routine::DestroyChain(root);
}

void Engine::Resume(std::uint64_t id, Routine::Handle h) {
  resuming_.push_back(id);
  h.resume();
  resuming_.pop_back();
  // Resumes can nest. If routine 1 starts routine 2 and that stops 1, resuming_ holds 1, 2 and 1
  // is parked; the end of 2 leaves it alone, and the end of 1 destroys it.
  std::erase_if(stoppedWhileResuming_, [&](const auto& stopped) {
    if (stopped.first != id) return false;
    Routine::DestroyChain(stopped.second);
    return true;
  });
}

void Engine::RunRoutines() {
  // Routines started during this pass run their first stretch at once and wait for the next.
  std::vector<std::uint64_t> ids;
  ids.reserve(routines_.size());
  // Ids stay valid while routines_ changes; each is looked up again, and one stopped meanwhile is
  // simply not found.
  for (auto& r : routines_) ids.push_back(r.id);
  for (std::uint64_t id : ids) {
    auto find = [&] {
      return std::find_if(routines_.begin(), routines_.end(),
                          [id](const RunningRoutine& r) { return r.id == id; });
    };
    auto it = find();
    if (it == routines_.end()) continue;
    if (it->owner.expired()) {
      Routine::Handle h = it->root;
      routines_.erase(it);
      Routine::DestroyChain(h);
      continue;
    }
    // Only the innermost sub-routine can go on; the ones above it are waiting for it to finish.
    Routine::Handle h = it->root;
    while (h.promise().child) h = h.promise().child;
    auto& p = h.promise();
    // A routine started in Update of frame 10 has already run its first stretch with
    // suspendedFrame 10, so it is passed over here and can go on from frame 11.
    if (p.suspendedFrame >= time_.frameCount) continue;
    if (p.ready && !p.ready()) continue;
    p.ready = nullptr;
    // Resume, then walk up through finished sub-routines.
    while (true) {
      Resume(id, h);
      it = find();
      // The handle h may already be destroyed here, so it must not be touched.
      if (it == routines_.end()) break;  // stopped from inside
      if (!h.done()) break;
      Routine::Handle parent = h.promise().parent;
      if (!parent) {
        ReportFailure(h.promise().error);
        routines_.erase(it);
        h.destroy();
        break;
      }
      // The parent goes on in the same frame in which its sub-routine finished, without waiting
      // for another pass.
      parent.promise().child = nullptr;
      h = parent;  // its await_resume disposes of the finished child
    }
  }
}

// ---------------------------------------------------------------- trace

void Engine::Trace(const std::string& type, nlohmann::ordered_json members) {
  if (!trace_) return;
  nlohmann::ordered_json record;
  // Rounds to four decimals: 1.23456 becomes 12345.6, then 12346, then 1.2346.
  record["t"] = std::round(time_.unscaledTime * 10000.0) / 10000.0;
  record["frame"] = time_.frameCount;
  record["type"] = type;
  // The stamps come first in the record; a member named t, frame or type would replace its stamp.
  for (auto& [k, v] : members.items()) record[k] = std::move(v);
  trace_->Write(record);
}

}  // namespace wrapple
