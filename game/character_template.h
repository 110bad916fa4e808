#pragma once

#include <string>

#include "engine/object.h"

namespace wrapple {

class Engine;
class SkeletonAnimation;

// Keeps its object on a bone of a skeleton as the skeleton animates, so that what hangs from
// the bone (the arm from its shoulder) moves with the figure. Updates after the skeleton, which
// is created before it. A skeleton hung below the object hangs by that bone instead.
class BoneFollower : public Component {
 public:
  SkeletonAnimation* skeletonAnimation = nullptr;
  std::string boneName;

  void Start() override { Follow(); }
  void Update() override { Follow(); }
  // Brings the object and the bone together; false when there is no such bone.
  bool Follow();
};

// Registers the template "Character": the level's figure with its skeleton, idea bubble and
// hand, standing with its feet at the object's origin, about 2.5 units tall.
void RegisterCharacterTemplate(Engine& engine);

}  // namespace wrapple
