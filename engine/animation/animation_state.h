#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/playhead.h"
#include "engine/animation/skeleton.h"
#include "engine/event.h"

namespace wrapple {

class Component;

// One animation playing on a track.
class TrackEntry {
 public:
  TrackEntry(const SkeletonClip& clip, int track, bool loop)
      : clip_(&clip), track_(track), loop_(loop) {}

  const SkeletonClip& animation() const { return *clip_; }
  const std::string& animationName() const { return clip_->name; }
  int trackIndex() const { return track_; }
  bool loop() const { return loop_; }
  // Seconds played since it started, over all loops.
  double trackTime() const { return trackTime_; }
  // Seconds into the current loop (the end once a one-shot animation is over).
  double animationTime() const { return playhead_.time(); }
  int completedLoops() const { return playhead_.completedPasses(); }

 private:
  friend class AnimationState;
  const SkeletonClip* clip_;
  int track_;
  bool loop_;
  double trackTime_ = 0;
  Playhead playhead_;
};

// Handlers of one kind of track event, each skipped once its owner is gone.
using TrackEvent = Event<TrackEntry&>;

// Plays a skeleton's animations on numbered tracks; the game uses track 0. Later tracks pose on
// top of earlier ones.
class AnimationState {
 public:
  static constexpr int kMaxTracks = 8;

  explicit AnimationState(Skeleton& skeleton) : skeleton_(skeleton) {}
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  // When an animation starts: from inside SetAnimation, after its first keys are applied.
  TrackEvent start;
  // When an animation reaches its end: once for a one-shot, at every loop end for a loop.
  TrackEvent complete;

  // Replaces what plays on the track and returns the new entry (valid while it plays). An
  // unknown animation or track leaves the track as it was, returns nullptr and is reported once.
  TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
  TrackEntry* GetCurrent(int track) const;
  void ClearTrack(int track);
  void ClearTracks();

  // Moves every track on: attachment keys passed take effect, completions are reported.
  void Update(double dt);
  // Poses the bones for the tracks' current times, from the setup pose.
  void Apply();

 private:
  // Attachment keys in the stretch just played.
  void ApplyAttachmentKeys(const TrackEntry& entry, const Playhead::Segment& segment);
  void WarnOnce(const std::string& text);

  Skeleton& skeleton_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  std::set<std::string> warned_;
};

}  // namespace wrapple
