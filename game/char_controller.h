#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace wrapple {

class Animator;
class HandControl;
class SkeletonAnimation;
class TrackEntry;

// The level's character: forwards the level's frame and physics-step calls to the hand, plays
// the skeleton's animations and leads a result from the finishing animation to the popup.
class CharController : public Component {
 public:
  HandControl* hand = nullptr;
  SkeletonAnimation* sa = nullptr;  // animations play on track 0
  std::vector<GameObject*> objectDisable;
  Vector2 originPosAnimChar;
  GameObject* effectAfterLose = nullptr;
  Animator* animIdea = nullptr;
  Vector3 posTemp;
  // Opens the result popup (true: won). The level sets it before starting the character, so
  // that the character needs no knowledge of the level.
  std::function<void(bool win)> onResultDisplay;

  void Awake() override;
  void OnStart();
  void OnUpdate(float deltaTime);
  void OnFixedUpdate(float deltaTime);
  // Replaces what plays on track 0.
  void PlayAnim(const std::string& nameAnim, bool loop);
  // Starts a finishing animation from where the character stood at the level start.
  void Result(const std::string& nameAnim, bool loop);
  void PlayCloseIdea();
  void Complete(TrackEntry& trackEntry);
  void SetPosSaAfterResult();
  Routine delayDisplayPanelResult(bool win);
};

}  // namespace wrapple
