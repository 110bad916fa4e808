#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/skeleton_data.h"
#include "engine/math.h"

namespace wrapple {

// A placement in the plane: (x, y) -> (a x + b y + tx, c x + d y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Affine2 FromPose(float x, float y, float rotationDeg, float scaleX, float scaleY);
  Affine2 operator*(const Affine2& local) const;
};

struct Bone {
  const BoneData* data = nullptr;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // local pose
  Affine2 world;                                             // in skeleton space
};

// A place in the draw order that shows one attachment, or none.
class Slot {
 public:
  explicit Slot(const SlotData& data) : color(data.color), data_(&data) {}

  Color color;

  const SlotData& data() const { return *data_; }
  const std::string& name() const { return data_->name; }
  const SkeletonAttachment* attachment() const { return attachment_; }
  // nullptr clears the slot.
  void SetAttachment(const SkeletonAttachment* attachment) { attachment_ = attachment; }

 private:
  const SlotData* data_;
  const SkeletonAttachment* attachment_ = nullptr;
};

// One posed instance of a skeleton's data: bone poses and what each slot shows.
class Skeleton {
 public:
  Skeleton();
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Bone>& bones() { return bones_; }
  // In draw order, back to front.
  const std::vector<Slot>& slots() const { return slots_; }

  Slot* FindSlot(const std::string& name);
  Bone* FindBone(const std::string& name);
  // The attachment of that name that the slot may show; nullptr when there is none.
  const SkeletonAttachment* GetAttachment(const std::string& slot,
                                          const std::string& attachment) const;
  // Shows the named attachment on the slot; an empty name clears it. An unknown slot or
  // attachment changes nothing and is reported.
  bool SetAttachment(const std::string& slot, const std::string& attachment);

  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  // Bones' world placements from their local poses, parents first.
  void UpdateWorldTransform();

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
};

}  // namespace wrapple
