/*
 * Ties a skeleton and its animation state to a scene object. Awake loads the data if none was
 * given and starts the first animation, Update advances the state and applies it, and
 * ForEachDrawable combines object, bone and attachment placements into one picture per visible
 * slot.
 */
#include "engine/animation/skeleton_animation.h"

#include <cmath>

#include "engine/engine.h"

namespace wrapple {

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
  state_.ClearTracks();
  // Assigned in place, because state_ was built on this very member.
  skeleton_ = Skeleton(std::move(data));
  hasData_ = true;
}

void SkeletonAnimation::Awake() {
  if (!hasData_) {
    if (skeletonPath.empty())
      Debug::LogWarning("SkeletonAnimation on '" + gameObject().name + "' has no skeleton file");
    else
      SetSkeletonData(SkeletonData::Load(engine().resources(), skeletonPath));
  }
  if (!startingAnimation.empty()) state_.SetAnimation(0, startingAnimation, startingLoop);
}

void SkeletonAnimation::Update() {
  state_.Update(Time::deltaTime() * timeScale);
  state_.Apply();
}

void SkeletonAnimation::ForEachDrawable(
    const std::function<void(const SkeletonDrawable&)>& draw) const {
  // The object's placement in the z = 0 plane, from where its transform sends the unit axes.
  const Transform& t = transform();
  Vector3 origin = t.TransformPoint(Vector3::zero());
  Vector3 ax = t.TransformPoint({1, 0, 0}) - origin;
  Vector3 ay = t.TransformPoint({0, 1, 0}) - origin;
  Affine2 object{ax.x, ay.x, ax.y, ay.y, origin.x, origin.y};

  for (const Slot& slot : skeleton_.slots()) {
    const SkeletonAttachment* a = slot.attachment();
    if (!a || a->sprite.empty()) continue;
    const Bone& bone = skeleton_.bones()[slot.data().bone];
    Affine2 m =
        object * bone.world * Affine2::FromPose(a->x, a->y, a->rotation, a->scaleX, a->scaleY);
    SkeletonDrawable d;
    d.slot = slot.name();
    d.sprite = a->sprite;
    d.position = {m.tx, m.ty, origin.z};
    // The length of the transformed x axis gives the x scale and its direction the rotation; the
    // determinant divided by that length gives the y scale, negative when mirrored. With a 0, b
    // -3, c 2, d 0 this is rotation 90 and scale (2, 3).
    float sx = std::sqrt(m.a * m.a + m.c * m.c);
    if (sx > 0) {
      d.rotation = std::atan2(m.c, m.a) * 180.0f / kPi;
      d.scale = {sx, (m.a * m.d - m.b * m.c) / sx};
    } else {
      // With the x axis collapsed there is no direction to measure and no length to divide by, so
      // rotation stays 0.
      d.scale = {0, std::sqrt(m.b * m.b + m.d * m.d)};
    }
    d.color = slot.color;
    draw(d);
  }
}

}  // namespace wrapple
