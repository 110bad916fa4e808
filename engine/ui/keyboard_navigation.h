#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/engine_system.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace wrapple {

class Button;
class Engine;
class GameObject;

// The front end without a mouse. Only buttons a tap at their centre would press count (a
// popup's shade hides what is behind it), and only visible ones (an invisible hotspot is not
// a control a player knows of).
//   arrows   move the focus to the nearest such button in that direction (the first one in
//            reading order when nothing has the focus); Tab walks them in reading order
//   Enter    presses the focused button as a click would
//   Escape   presses the front-most close control in reach (a button bound to one of the
//            configured "closeOperations"); with none, `onBack` decides
// The focus is the event system's selected control, so a press elsewhere takes it away.
class KeyboardNavigation : public EngineSystem {
 public:
  explicit KeyboardNavigation(Engine& engine);

  void OnFrameStart(Engine& engine) override;

  // The button the keys moved to while it still has the focus and is shown; the backend
  // draws a ring around it. nullptr otherwise.
  GameObject* focused() const;

  // Escape found no close control in reach: the scene's own way back.
  std::function<void()> onBack;

 private:
  struct Target {
    Button* button;
    Vector2 centre;
  };
  // Back to front, as drawn.
  std::vector<Target> Reachable() const;
  void Move(Vector2 direction);
  void Tab();
  void Press();
  void Back();
  void Focus(Button* button);

  Engine& engine_;
  Ref<GameObject> focused_;
  std::set<std::string> closeOperations_;
};

}  // namespace wrapple
