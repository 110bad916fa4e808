#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_event_table.h"
#include "engine/animation/playhead.h"
#include "engine/object.h"

namespace wrapple {

// Plays named states on its object. A state's events call operations of the object's components
// by name (see AnimationEventReceiver); its curves move, turn, scale or fade the object. Runs in
// game time, so it stands still while the time scale is 0.
class Animator : public Component {
 public:
  // Entered from its start whenever the object is switched on, as a shown popup opens anew.
  std::string defaultState;
  float speed = 1;

  // Replaces a state of the same name.
  void AddState(std::string name, AnimationClip clip);
  bool HasState(const std::string& name) const { return states_.count(name) > 0; }

  // Starts the state from its beginning, also when it is the current one. An unknown state
  // leaves the current one playing (and is reported once).
  void Play(const std::string& state);
  // Empty before any state was entered.
  const std::string& currentState() const;
  // Passes completed plus the fraction of the current one: 1 once a one-shot state has ended.
  double normalizedTime() const;

  void OnEnable() override;
  void Update() override;

 private:
  using StateMap = std::map<std::string, AnimationClip>;

  bool OnSegment(const Playhead::Segment& segment, std::uint64_t generation);
  void ApplyCurves(double time, bool reportMissing);
  const AnimationEventTable& Receivers();
  void WarnOnce(const std::string& text);

  StateMap states_;
  StateMap::const_iterator current_ = states_.end();
  Playhead playhead_;
  std::uint64_t generation_ = 0;  // bumped by Play, so a running pass sees it was replaced

  AnimationEventTable receivers_;
  std::vector<std::pair<const Component*, bool>> receiversBuiltFrom_;
  std::set<std::string> warned_;
};

}  // namespace wrapple
