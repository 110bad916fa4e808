/*
 * Runs one named state at a time on a game object. Play selects the state and poses its start;
 * each Update advances the playhead, which hands back the stretches played, and OnSegment sets the
 * curves for a stretch and then fires its events. Events and custom properties reach the object's
 * components through a table built on demand. Since an event may call Play, a generation number
 * tells a running pass that its state was replaced.
 */
#include "engine/animation/animator.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/time.h"

namespace wrapple {

namespace {
// Lets currentState return a reference when no state is current.
const std::string kNoState;
}  // namespace

void Animator::AddState(std::string name, AnimationClip clip) {
  clip.duration = std::max(clip.duration, 0.0);
  // Keeps every event reachable: in a clip of 1 second, one set at 1.2 fires at 1. The duration is
  // made non-negative first because clamp needs ordered bounds.
  for (auto& e : clip.events) e.time = std::clamp(e.time, 0.0, clip.duration);
  // Stable, so events at the same time fire in the order they were given.
  std::stable_sort(
      clip.events.begin(), clip.events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  states_[std::move(name)] = std::move(clip);
}

void Animator::Play(const std::string& state) {
  auto it = states_.find(state);
  if (it == states_.end()) {
    WarnOnce("Animator on '" + gameObject().name + "' has no state '" + state + "'");
    return;
  }
  current_ = it;
  // Bumped even when the same state restarts, since a pass over its earlier run must stop too.
  ++generation_;
  playhead_.Restart();
  // The first pose at once, so that an opening popup does not show one frame unanimated.
  ApplyCurves(0, false);
}

const std::string& Animator::currentState() const {
  return current_ == states_.end() ? kNoState : current_->first;
}

double Animator::normalizedTime() const {
  return current_ == states_.end() ? 0 : playhead_.NormalizedTime(current_->second.duration);
}

void Animator::OnEnable() {
  if (!defaultState.empty()) Play(defaultState);
}

void Animator::Update() {
  if (current_ == states_.end()) return;
  const AnimationClip& clip = current_->second;
  std::uint64_t generation = generation_;
  playhead_.Advance(Time::deltaTime() * speed, clip.duration, clip.loop,
                    [&](const Playhead::Segment& s) { return OnSegment(s, generation); });
}

bool Animator::OnSegment(const Playhead::Segment& segment, std::uint64_t generation) {
  // Curves come first, so event handlers find the object in its pose for the end of the stretch.
  ApplyCurves(segment.to, true);
  auto inSegment = [&](const AnimationEvent& e) {
    // An event on the border of two stretches belongs to the earlier one and fires once; the start
    // counts only when includesFrom is set.
    bool after = e.time > segment.from || (segment.includesFrom && e.time >= segment.from);
    return after && e.time <= segment.to;
  };
  // Most frames pass no event, and copy none.
  const std::vector<AnimationEvent>& clipEvents = current_->second.events;
  if (std::none_of(clipEvents.begin(), clipEvents.end(), inSegment)) return true;
  // Copied: an event may replace the state (and with it this clip).
  std::vector<AnimationEvent> events = clipEvents;
  for (const AnimationEvent& e : events) {
    if (!inSegment(e)) continue;
    if (!Receivers().Call(e.operation))
      WarnOnce("Animator on '" + gameObject().name + "': nothing answers the event '" +
               e.operation + "' of state '" + current_->first + "'");
    // Drops the remaining events once a handler has called Play, switched the object off or
    // destroyed it. If a pass began at generation 4 and Play made it 5, the old state's later
    // events do not fire.
    if (generation != generation_ || !isActiveAndEnabled() || destroyed()) return false;
  }
  return true;
}

void Animator::ApplyCurves(double time, bool reportMissing) {
  Transform& t = transform();
  for (const PropertyCurve& c : current_->second.curves) {
    float v = c.curve.Evaluate(time);
    const std::string& p = c.property;
    // Read anew for each curve, so that a "position.y" curve keeps the x a "position.x" curve has
    // just set.
    Vector3 position = t.localPosition(), scale = t.localScale();
    if (p == "position.x") {
      position.x = v;
      t.SetLocalPosition(position);
    } else if (p == "position.y") {
      position.y = v;
      t.SetLocalPosition(position);
    } else if (p == "scale") {
      scale.x = scale.y = v;
      t.SetLocalScale(scale);
    } else if (p == "scale.x") {
      scale.x = v;
      t.SetLocalScale(scale);
    } else if (p == "scale.y") {
      scale.y = v;
      t.SetLocalScale(scale);
    } else if (p == "rotation") {
      // Replaces the whole local rotation, so any turn about x or y is lost.
      t.SetLocalRotation(Quaternion::Euler(0, 0, v));
    } else if (!Receivers().Set(p, v) && reportMissing) {
      WarnOnce("Animator on '" + gameObject().name + "': nothing has the property '" + p +
               "' of state '" + current_->first + "'");
    }
  }
}

const AnimationEventTable& Animator::Receivers() {
  // Rebuilt when the object's components change, so no call reaches a component that is gone.
  const auto& components = gameObject().components();
  // Compares pointers and destroyed flags in order; a component destroyed but still listed
  // therefore also forces a rebuild.
  bool same = components.size() == receiversBuiltFrom_.size();
  for (std::size_t i = 0; same && i < components.size(); ++i)
    same =
        receiversBuiltFrom_[i] == std::make_pair(static_cast<const Component*>(components[i].get()),
                                                 components[i]->destroyed());
  if (same) return receivers_;
  receivers_.Clear();
  receiversBuiltFrom_.clear();
  for (const auto& c : components) {
    // Destroyed components are recorded as well, or the sizes would differ and the table would be
    // rebuilt on every call.
    receiversBuiltFrom_.emplace_back(c.get(), c->destroyed());
    if (c->destroyed()) continue;
    if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(c.get()))
      receiver->RegisterAnimationEvents(receivers_);
  }
  return receivers_;
}

void Animator::WarnOnce(const std::string& text) {
  if (warned_.insert(text).second) Debug::LogWarning(text);
}

}  // namespace wrapple
