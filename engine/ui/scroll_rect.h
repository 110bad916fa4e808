#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_event.h"

namespace wrapple {

class RectTransform;
struct UiRect;

// A scroll view: `content` (a direct child of the viewport) moves inside the viewport when
// dragged, never past its ends, and glides on a little after a quick release.
//
// Normalized positions run from 0 to 1 on each axis: vertical 1 is the top of the content and
// 0 its bottom, horizontal 0 its left end and 1 its right end. Content no larger than the
// viewport sits at its start (top, left) and reads as vertical 1, horizontal 0.
// Give the viewport a RectMask so that content outside it is neither drawn nor hit, and a
// raycast-target graphic (an Image, transparent if need be) so that drags on empty space reach
// the scroll view.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // nullptr: this object's rect
  bool horizontal = true;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // the share of the glide speed left after one second
  float scrollSensitivity = 120;    // UI units the content moves for one notch of a wheel
  Vector2 velocity;                 // of the content, UI units per second
  UiEvent<Vector2> onValueChanged;  // the normalized position, after the content moved

  RectTransform* viewRect();

  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float value) { SetAxis(0, value); }
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float value) { SetAxis(1, value); }

  bool dragging() const { return dragging_; }

  void Update() override;
  void OnBeginDrag(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnEndDrag(const PointerEventData& event) override;
  // A wheel turned away from the user brings the start (top) nearer; one that only scrolls
  // sideways takes the wheel for its axis.
  void OnScroll(const PointerEventData& event) override;

 private:
  // The viewport's rect and the content's bounds, both in the viewport's space.
  bool Bounds(UiRect& view, UiRect& bounds);
  void SetAxis(int axis, float value);
  // Moves the content (viewport space), keeps it inside its limits and reports the change.
  void MoveContent(Vector2 delta);
  Vector2 ToView(Vector2 screen);

  bool dragging_ = false;
  bool warned_ = false;
  Vector2 dragStartPointer_;
  Vector2 dragStartContent_;
  Vector2 lastContent_;
};

}  // namespace wrapple
