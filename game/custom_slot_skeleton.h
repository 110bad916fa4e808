#pragma once

#include <string>
#include <vector>

#include "engine/object.h"

namespace wrapple {

class SkeletonAnimation;
class TrackEntry;

// Shows or clears attachments of named slots of a skeleton when its begin or end animation
// starts, so a level's prop can change its look without animation keys of its own.
class CustomSlotSkeleton : public Component {
 public:
  struct SystemSlot {
    std::string Hidden_Slot;          // the slot
    std::string HideSlot_Attachment;  // shown when visibleSlot is set
    bool visibleSlot = false;         // false clears the slot
  };

  // The skeleton; its own object's when left empty.
  SkeletonAnimation* skeletonAnimation_ = nullptr;
  // Animation names of that skeleton; empty means none.
  std::string idle;
  std::string begin;
  std::string end;
  std::vector<SystemSlot> SlotsBegin;
  std::vector<SystemSlot> SlotsEnd;

  void Awake() override;
  void Start() override;
  void StartState(TrackEntry& track);
  void SetSlotBegin();
  void SetSlotEnd();

 private:
  void Apply(const std::vector<SystemSlot>& slots);
};

}  // namespace wrapple
