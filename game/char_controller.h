#pragma once

#include <functional>
#include <string>

#include "engine/object.h"

namespace wrapple {

class HandControl;

// The level's character (being filled in): forwards the level's calls to the hand and plays
// the result animations.
class CharController : public Component {
 public:
  HandControl* hand = nullptr;
  std::function<void(bool win)> onResultDisplay;
  void OnStart() {}
  void OnUpdate(float /*deltaTime*/) {}
  void OnFixedUpdate(float /*deltaTime*/) {}
  void Result(const std::string& /*nameAnim*/, bool /*loop*/) {}
  void PlayAnim(const std::string& /*nameAnim*/, bool /*loop*/) {}
};

}  // namespace wrapple
