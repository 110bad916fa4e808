#pragma once

#include "engine/math.h"

namespace wrapple {

// One pointer event as the UI hands it to a handler. Positions are screen pixels (origin
// bottom-left, y up), as in engine/input.h.
struct PointerEventData {
  Vector2 position;
  Vector2 pressPosition;  // where the pointer went down
  Vector2 delta;          // since the previous event of this press
  Vector2 scrollDelta{};  // a wheel's notches (PointerEvent::scroll)
};

// Handler interfaces that components implement to take part in the UI's pointer routing (see
// EventSystem). Any component can implement them, UI or not: a full-screen drag surface is a
// stretched rect with a transparent Image (the raycast target) and a component implementing
// down, drag and up.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& event) = 0;
};

// Down and up on the same control.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& event) = 0;
};

// Called once the pointer has moved past the drag threshold since going down.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& event) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& event) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& event) = 0;
};

// A wheel turned over the object.
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& event) = 0;
};

}  // namespace wrapple
