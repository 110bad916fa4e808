#pragma once

#include <array>
#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace wrapple {

class Animator;
class Button;
class Engine;
class Image;
class Shadow;
class Text;

// One level of the grid: its zero-based index in the catalogue, as decimal text.
struct LevelItem {
  std::string index;
};

// Slot pictures and shadow colours by state: 0 locked, 1 highest level reached, 2 passed.
using SlotSprites = std::array<std::string, 3>;
using SlotColors = std::array<Color, 3>;

// One numbered slot of the level grid: shows whether its level is locked, the highest reached
// or passed, and picks that level when tapped.
class SlotLevel : public Component {
 public:
  Image* container = nullptr;
  Text* text = nullptr;
  GameObject* lockLevel = nullptr;
  Animator* animLock = nullptr;
  Shadow* shadow = nullptr;
  // The best stars earned, along the foot of a passed level's face; lit as many as earned.
  std::array<Image*, 3> stars{};
  int indexLevel = 0;

  // nullptr hides the slot (a row past the last level).
  void SetData(const LevelItem* data, const SlotSprites& sps, const SlotColors& color);
  void BtnSelectLevel();
};

// The slot's template: the picture with its button, the number and the lock that shakes.
SlotLevel* BuildSlotLevel(Engine& engine, Transform& parent, Vector2 anchor, Vector2 size);

}  // namespace wrapple
