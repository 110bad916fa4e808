#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/animation_state.h"
#include "engine/animation/skeleton.h"
#include "engine/object.h"

namespace wrapple {

// One picture to draw for a skeleton. The views are valid during the callback only.
struct SkeletonDrawable {
  std::string_view slot;
  std::string_view sprite;
  Vector3 position;    // world; z is the object's
  float rotation = 0;  // degrees about z
  Vector2 scale{1, 1};
  Color color;
};

// A skeleton on a scene object, posed by its animation state every frame in game time.
class SkeletonAnimation : public Component {
 public:
  // Content path of the skeleton file, loaded at creation unless data was given directly.
  std::string skeletonPath;
  // Played looping (or not) on track 0 at creation when set.
  std::string startingAnimation;
  bool startingLoop = true;
  float timeScale = 1;

  // Replaces the skeleton (its tracks are cleared; listeners stay).
  void SetSkeletonData(std::shared_ptr<const SkeletonData> data);

  Skeleton& skeleton() { return skeleton_; }
  const Skeleton& skeleton() const { return skeleton_; }
  AnimationState& state() { return state_; }

  // Every slot that shows an attachment with a picture, back to front, placed in the world.
  void ForEachDrawable(const std::function<void(const SkeletonDrawable&)>& draw) const;

  void Awake() override;
  void Update() override;

 private:
  Skeleton skeleton_;
  AnimationState state_{skeleton_};
  bool hasData_ = false;
};

}  // namespace wrapple
