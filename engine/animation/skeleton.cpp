/*
 * Poses one instance of a skeleton over shared data. The constructor copies the setup pose into
 * the bones and slots; later changes go to local poses and attachments, and UpdateWorldTransform
 * must run afterwards for the bones' world placements to follow. Bones and slots keep the data's
 * order, so an index found in the data also fits here.
 */
#include "engine/animation/skeleton.h"

#include <cmath>

#include "engine/check.h"
#include "engine/log.h"
#include "engine/math.h"

namespace wrapple {

// Scales first, then rotates, then moves: with rotation 90 and scaleX 2, the point (1, 0) lands at
// (x, y + 2).
Affine2 Affine2::FromPose(float x, float y, float rotationDeg, float scaleX, float scaleY) {
  float r = rotationDeg * kPi / 180.0f;
  float cs = std::cos(r), sn = std::sin(r);
  return {cs * scaleX, -sn * scaleY, sn * scaleX, cs * scaleY, x, y};
}

// The right-hand placement acts first, so parent * local takes a point from the child's space to
// the parent's.
Affine2 Affine2::operator*(const Affine2& l) const {
  return {a * l.a + b * l.c, a * l.b + b * l.d,        c * l.a + d * l.c,
          c * l.b + d * l.d, a * l.tx + b * l.ty + tx, c * l.tx + d * l.ty + ty};
}

Skeleton::Skeleton() : Skeleton(std::make_shared<const SkeletonData>()) {}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) data_ = std::make_shared<const SkeletonData>();
  for (const BoneData& b : data_->bones) {
    Bone bone;
    // Points into the shared data, which data_ keeps alive for as long as this skeleton holds it.
    bone.data = &b;
    bones_.push_back(bone);
  }
  for (const SlotData& s : data_->slots) slots_.emplace_back(s);
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
  UpdateWorldTransform();
}

Slot* Skeleton::FindSlot(const std::string& name) {
  int i = data_->FindSlot(name);
  return i < 0 ? nullptr : &slots_[i];
}

Bone* Skeleton::FindBone(const std::string& name) {
  int i = data_->FindBone(name);
  return i < 0 ? nullptr : &bones_[i];
}

const SkeletonAttachment* Skeleton::GetAttachment(const std::string& slot,
                                                  const std::string& attachment) const {
  int i = data_->FindSlot(slot);
  if (i < 0) return nullptr;
  auto& list = data_->slots[i].attachments;
  auto it = list.find(attachment);
  return it == list.end() ? nullptr : &it->second;
}

bool Skeleton::SetAttachment(const std::string& slot, const std::string& attachment) {
  Slot* s = FindSlot(slot);
  WRAPPLE_BAD_DATA_IF(!s, Warning, "Skeleton " + data_->source + " has no slot '" + slot + "'",
                      false);
  // Handled before the lookup, so clearing a slot is not reported as an unknown attachment.
  if (attachment.empty()) {
    s->SetAttachment(nullptr);
    return true;
  }
  const SkeletonAttachment* a = GetAttachment(slot, attachment);
  WRAPPLE_BAD_DATA_IF(
      !a, Warning,
      "Skeleton " + data_->source + ": slot '" + slot + "' has no attachment '" + attachment + "'",
      false);
  s->SetAttachment(a);
  return true;
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& b : bones_) {
    b.x = b.data->x;
    b.y = b.data->y;
    b.rotation = b.data->rotation;
    b.scaleX = b.data->scaleX;
    b.scaleY = b.data->scaleY;
  }
}

void Skeleton::SetSlotsToSetupPose() {
  for (Slot& s : slots_) {
    s.color = s.data().color;
    s.SetAttachment(s.data().attachment.empty() ? nullptr
                                                : GetAttachment(s.name(), s.data().attachment));
  }
}

void Skeleton::UpdateWorldTransform() {
  for (Bone& b : bones_) {
    Affine2 local = Affine2::FromPose(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
    // Reads the parent's world placement from this same pass, which works because a parent's index
    // is lower than its child's.
    b.world = b.data->parent < 0 ? local : bones_[b.data->parent].world * local;
  }
}

}  // namespace wrapple
