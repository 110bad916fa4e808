#pragma once

#include <optional>
#include <string>

#include "engine/engine_system.h"
#include "engine/input.h"
#include "engine/ref.h"
#include "engine/ui/pointer_handlers.h"

namespace wrapple {

class Button;
class Engine;
class GameObject;
class Graphic;

// Routes the frame's pointer events to the UI, at the start of every frame.
//
// A press goes to the front-most raycast-target graphic under the pointer (canvases by sorting
// order, then hierarchy order: a popup moved to the last sibling is hit first; inactive objects
// are never hit). From that object up through its parents, the first one with an active,
// enabled component implementing a handler interface (pointer_handlers.h) gets the event:
//   down   IPointerDownHandler (or, when there is none, the click handler is remembered)
//   drag   IBeginDragHandler once the pointer has moved dragThreshold pixels, then IDragHandler
//          on every move; the object that got the press keeps getting them wherever the
//          pointer goes
//   up     IPointerUpHandler on the pressed object, IPointerClickHandler when the release is
//          over that same object and no other object took the drag, then IEndDragHandler
//   wheel  IScrollHandler of what is under the pointer, pressed or not
// A graphic with no handler above it swallows the press: what it covers gets nothing.
//
// The event system also knows the selected control: a press selects the nearest interactable
// Selectable above the hit, or clears the selection.
class EventSystem : public EngineSystem {
 public:
  explicit EventSystem(Engine& engine) : engine_(engine) {}

  void OnFrameStart(Engine& engine) override;
  // Routes one event at once (OnFrameStart does this for each of the frame's events).
  void Process(const PointerEvent& event);

  // The front-most raycast-target graphic at a screen point, or nullptr.
  Graphic* Raycast(Vector2 screen) const;
  // The object a click at this screen point would reach (its click handler), or nullptr.
  GameObject* ClickTargetAt(Vector2 screen) const;

  GameObject* currentSelected() const { return selected_.get(); }
  void SetSelected(GameObject* object);

  bool pointerHeld() const { return held_; }

  float dragThreshold = 10;  // pixels

 private:
  void Down(Vector2 position);
  void Move(Vector2 position);
  void Up(Vector2 position, bool allowClick);
  void Scroll(Vector2 position, Vector2 notches);

  Engine& engine_;
  bool held_ = false;
  bool dragging_ = false;
  bool eligibleForClick_ = false;
  Vector2 pressPosition_;
  Vector2 lastPosition_;
  Ref<GameObject> press_;
  Ref<GameObject> drag_;
  Ref<GameObject> selected_;
};

// The button a scenario means by `name`: the object's name or its bound operation, with
// `argument` (when given) equal to its bound argument. Among several, the front-most one that a
// tap at its centre would reach; failing that, the front-most. nullptr when none is shown.
Button* FindButton(Engine& engine, const std::string& name, const std::string& argument = {});
// That button's centre on screen in pixels, where a tap presses it.
std::optional<Vector2> FindButtonCentre(Engine& engine, const std::string& name,
                                        const std::string& argument = {});

}  // namespace wrapple
