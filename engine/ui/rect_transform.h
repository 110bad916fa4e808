#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace wrapple {

// An axis-aligned rectangle: in UI units in a rect's own space, or in screen pixels.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax();
  }
  constexpr bool operator==(const UiRect&) const = default;
  // The overlap of two rectangles (zero-sized when they do not overlap).
  static UiRect Intersect(const UiRect& a, const UiRect& b);
};

// The UI layout of an object: a rectangle placed inside its parent's rectangle.
//
// The anchors are fractions of the parent's rectangle (min = max: a fixed-size rect at a point;
// min != max on an axis: the rect stretches with the parent). sizeDelta is the size beyond the
// anchors' span, and anchoredPosition the pivot's offset from the anchors' reference point.
// Scale is the Transform's localScale; rotation is not used by the UI.
//
// The Transform's localPosition follows from these values and is kept up to date whenever the
// UI lays out (queries below, drawing, event routing). Writing localPosition directly (or
// Transform::SetPosition) also works: the next layout reads it back as the new
// anchoredPosition, against the anchors then in force.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};  // 0..1 inside the rect: its own origin
  Vector2 sizeDelta{100, 100};

  // The RectTransform of this object, added when it has none.
  static RectTransform& Of(GameObject& object);

  Vector2 anchoredPosition();
  void SetAnchoredPosition(Vector2 value);
  // Lower-left corner relative to the lower-left anchor; changing it moves only that corner.
  Vector2 offsetMin();
  void SetOffsetMin(Vector2 value);
  // Upper-right corner relative to the upper-right anchor.
  Vector2 offsetMax();
  void SetOffsetMax(Vector2 value);

  // The rectangle in this object's own space (the pivot at the origin), in UI units.
  UiRect rect();
  // Bounds of the rectangle on screen, in pixels (origin bottom-left, y up).
  UiRect screenRect();

  // The same two as of the last layout, without laying out again (for the UI tree walk).
  const UiRect& rectAsLaidOut() const { return rect_; }
  UiRect screenRectAsLaidOut() const;

  // Brings this rect and the rects above it up to date.
  void Resolve();
  // Lays this rect out inside `parentRect` (nullptr: the parent has no rect, or it is a root).
  // The UI tree walk calls it top-down; others use Resolve().
  void LayOut(const UiRect* parentRect);

 private:
  void WritePosition();

  Vector2 anchored_;
  Vector2 anchorRef_;  // where the anchors put the pivot, in the parent's space
  Vector2 written_;    // the localPosition this rect last wrote
  bool hasWritten_ = false;
  UiRect rect_;
};

}  // namespace wrapple
