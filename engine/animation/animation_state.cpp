/*
 * Plays skeleton clips on tracks that share one skeleton. SetAnimation starts an entry and poses
 * at once; after that Update moves time on, switches attachments and reports completions, while
 * Apply turns the current times into bone poses. Update does not pose the bones, so Apply has to
 * follow it for movement to show.
 */
#include "engine/animation/animation_state.h"

#include <algorithm>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"

namespace wrapple {

TrackEntry* AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
  if (track < 0 || track >= kMaxTracks) {
    WarnOnce("Skeleton animation track " + std::to_string(track) + " does not exist");
    return nullptr;
  }
  const SkeletonClip* clip = skeleton_.data().FindAnimation(name);
  if (!clip) {
    WarnOnce("Skeleton " + skeleton_.data().source + " has no animation '" + name + "'");
    return nullptr;
  }
  // Skipped tracks become null entries: the first animation on track 2 gives a size of 3 with 0
  // and 1 empty.
  if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(track + 1);
  auto entry = std::make_shared<TrackEntry>(*clip, track, loop);
  // Keys at 0 now, so that start handlers see the first attachments and may change them.
  entry->playhead_.Restart(false);
  // A stretch from 0 to 0 with its start included matches just the keys at time 0.
  ApplyAttachmentKeys(*entry, {0, 0, true, false});
  tracks_[track] = entry;
  Apply();
  start.Invoke(*entry);
  // Looked up again because a start handler may have replaced or cleared the track, and the local
  // entry would then die on return.
  return GetCurrent(track);
}

TrackEntry* AnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[track].get();
}

void AnimationState::ClearTrack(int track) {
  if (track >= 0 && track < static_cast<int>(tracks_.size())) tracks_[track].reset();
}

void AnimationState::ClearTracks() {
  tracks_.clear();
}

void AnimationState::Update(double dt) {
  // The size is read on each turn, as a handler may add tracks or clear them all.
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    std::shared_ptr<TrackEntry> entry = tracks_[i];  // kept alive while its handlers run
    if (!entry) continue;
    entry->trackTime_ += std::max(dt, 0.0);
    entry->playhead_.Advance(dt, entry->clip_->duration, entry->loop_,
                             [&](const Playhead::Segment& s) {
                               ApplyAttachmentKeys(*entry, s);
                               if (s.completesPass) complete.Invoke(*entry);
                               // False once a handler has replaced or cleared this track, which
                               // tells the playhead that the entry is no longer current.
                               return i < tracks_.size() && tracks_[i] == entry;
                             });
  }
}

void AnimationState::Apply() {
  // Timelines add to or multiply the bone's values, so without this reset a 5 degree key would
  // turn the bone 5 degrees further on every call.
  skeleton_.SetBonesToSetupPose();
  std::vector<Bone>& bones = skeleton_.bones();
  for (const auto& entry : tracks_) {
    if (!entry) continue;
    double t = entry->playhead_.time();
    for (const BoneTimeline& timeline : entry->clip_->bones) {
      Bone& bone = bones[timeline.bone];
      if (!timeline.rotate.empty()) bone.rotation += timeline.rotate.Evaluate(t);
      if (!timeline.translateX.empty()) bone.x += timeline.translateX.Evaluate(t);
      if (!timeline.translateY.empty()) bone.y += timeline.translateY.Evaluate(t);
      // The empty check matters here: a curve without keys evaluates to 0 and would collapse the
      // bone.
      if (!timeline.scaleX.empty()) bone.scaleX *= timeline.scaleX.Evaluate(t);
      if (!timeline.scaleY.empty()) bone.scaleY *= timeline.scaleY.Evaluate(t);
    }
  }
  skeleton_.UpdateWorldTransform();
}

void AnimationState::ApplyAttachmentKeys(const TrackEntry& entry,
                                         const Playhead::Segment& segment) {
  for (const AttachmentTimeline& timeline : entry.clip_->slots) {
    const std::string& slot = skeleton_.data().slots[timeline.slot].name;
    for (const AttachmentKey& key : timeline.keys) {
      // The start is normally excluded and the end included, so a key at 0.5 takes effect in the
      // stretch 0.2 to 0.5 and not again in 0.5 to 0.8.
      bool after = key.time > segment.from || (segment.includesFrom && key.time >= segment.from);
      if (after && key.time <= segment.to) skeleton_.SetAttachment(slot, key.attachment);
    }
  }
}

void AnimationState::WarnOnce(const std::string& text) {
  if (warned_.insert(text).second) Debug::LogWarning(text);
}

}  // namespace wrapple
