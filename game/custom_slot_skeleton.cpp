/*
 * Listens for animation starts on a skeleton and, when the begin or end animation starts, applies
 * the matching list of slot changes.
 */
#include "game/custom_slot_skeleton.h"

#include "engine/animation/skeleton_animation.h"
#include "engine/check.h"
#include "engine/log.h"

namespace wrapple {

void CustomSlotSkeleton::Awake() {
  if (!skeletonAnimation_) skeletonAnimation_ = gameObject().GetComponent<SkeletonAnimation>();
  WRAPPLE_BAD_DATA_IF(!skeletonAnimation_, Warning,
                      "CustomSlotSkeleton on '" + gameObject().name + "' has no skeleton");
  // Subscribed in Awake, so the handler is in place before Start sets the idle animation.
  skeletonAnimation_->state().start.Add(*this, [this](TrackEntry& track) { StartState(track); });
}

void CustomSlotSkeleton::Start() {
  if (skeletonAnimation_ && !idle.empty()) skeletonAnimation_->state().SetAnimation(0, idle, true);
}

void CustomSlotSkeleton::StartState(TrackEntry& track) {
  const std::string& name = track.animationName();
  // The two tests are independent: if begin and end hold the same name, both lists apply and
  // SlotsEnd has the last word on a shared slot.
  if (!begin.empty() && name == begin) SetSlotBegin();
  if (!end.empty() && name == end) SetSlotEnd();
}

void CustomSlotSkeleton::SetSlotBegin() {
  Apply(SlotsBegin);
}

void CustomSlotSkeleton::SetSlotEnd() {
  Apply(SlotsEnd);
}

// Entries apply in list order, so a later entry for the same slot overrides an earlier one.
void CustomSlotSkeleton::Apply(const std::vector<SystemSlot>& slots) {
  if (!skeletonAnimation_) return;
  Skeleton& skeleton = skeletonAnimation_->skeleton();
  for (const SystemSlot& s : slots) {
    if (s.visibleSlot) {
      Debug::Log("set slot");
      skeleton.SetAttachment(s.Hidden_Slot, s.HideSlot_Attachment);
    } else {
      Debug::Log("slot null");
      skeleton.SetAttachment(s.Hidden_Slot, "");
    }
  }
}

}  // namespace wrapple
