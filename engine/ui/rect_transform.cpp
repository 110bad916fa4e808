/*
 * Computes UI rectangles from anchors, pivot and sizeDelta, and keeps the Transform's
 * localPosition in step with them. Queries call Resolve first, which lays out from the root down
 * because a rect's size can depend on its parent's; the AsLaidOut variants reuse the last result.
 * Setters write the new position at once, but rect_ changes only at the next layout. written_ lets
 * LayOut tell its own position from one set through the Transform.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "engine/ui/canvas.h"

namespace wrapple {

namespace {
Vector2 Scale(Vector2 a, Vector2 b) {
  return {a.x * b.x, a.y * b.y};
}
constexpr Vector2 kOne{1, 1};
}  // namespace

UiRect UiRect::Intersect(const UiRect& a, const UiRect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // A gap gives a negative extent: 0..10 against 20..30 yields 10 - 20 = -10, clamped to 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
  return *object.AddComponent<RectTransform>();
}

Vector2 RectTransform::anchoredPosition() {
  Resolve();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
  Resolve();
  anchored_ = value;
  WritePosition();
}

Vector2 RectTransform::offsetMin() {
  Resolve();
  return anchored_ - Scale(sizeDelta, pivot);
}

void RectTransform::SetOffsetMin(Vector2 value) {
  Vector2 moved = value - offsetMin();
  // Size and pivot position change together so that the upper-right corner stays put. With pivot
  // 0.5, size 100 and anchored 0, moving offsetMin from -50 to -30 gives size 80 and anchored 10,
  // and offsetMax is still 50.
  sizeDelta = sizeDelta - moved;
  anchored_ = anchored_ + Scale(moved, kOne - pivot);
  WritePosition();
}

Vector2 RectTransform::offsetMax() {
  Resolve();
  return anchored_ + Scale(sizeDelta, kOne - pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
  Vector2 moved = value - offsetMax();
  sizeDelta = sizeDelta + moved;
  // The pivot shifts by its own fraction of the growth, which holds the lower-left corner still.
  anchored_ = anchored_ + Scale(moved, pivot);
  WritePosition();
}

UiRect RectTransform::rect() {
  Resolve();
  return rect_;
}

UiRect RectTransform::screenRect() {
  Resolve();
  return screenRectAsLaidOut();
}

UiRect RectTransform::screenRectAsLaidOut() const {
  const Transform& t = transform();
  Vector3 corners[4] = {t.TransformPoint({rect_.x, rect_.y, 0}),
                        t.TransformPoint({rect_.xMax(), rect_.y, 0}),
                        t.TransformPoint({rect_.x, rect_.yMax(), 0}),
                        t.TransformPoint({rect_.xMax(), rect_.yMax(), 0})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  // Taking the minimum and maximum over the corners keeps width and height from going negative
  // when a scale flips the rect.
  for (const Vector3& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

// Lays out the rects from the root down to `t`, so that each sees its parent's current size;
// returns t's rect, or nullptr where it has none. Rects move every frame while the UI slides,
// and the walk keeps no list of its own.
RectTransform* LayOutDownTo(Transform& t) {
  RectTransform* parent = t.parent() ? LayOutDownTo(*t.parent()) : nullptr;
  RectTransform* rect = t.gameObject().GetComponent<RectTransform>();
  // Only the direct parent counts: under a parent without a RectTransform the rect gets nullptr,
  // even if a grandparent has one.
  if (rect) rect->LayOut(parent ? &parent->rectAsLaidOut() : nullptr);
  return rect;
}

}  // namespace

void RectTransform::Resolve() {
  LayOutDownTo(transform());
}

void RectTransform::LayOut(const UiRect* parentRect) {
  Transform& t = transform();
  if (!t.parent()) {
    if (auto* canvas = gameObject().GetComponent<Canvas>()) {
      // A root canvas covers the screen; its space is screen pixels scaled to the reference.
      Vector2 size = canvas->size();
      Vector2 screen = canvas->screenSize();
      float s = canvas->scaleFactor();
      rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
      // The canvas dictates these values at every layout, so a sizeDelta or anchored position set
      // on a root canvas does not last.
      sizeDelta = size;
      t.SetLocalScale({s, s, 1});
      anchorRef_ = Scale(pivot, screen);
      anchored_ = {};
      WritePosition();
      return;
    }
  }
  Vector2 parentMin = parentRect ? Vector2{parentRect->x, parentRect->y} : Vector2{};
  Vector2 parentSize = parentRect ? Vector2{parentRect->width, parentRect->height} : Vector2{};
  Vector2 span = anchorMax - anchorMin;
  // With a parent 400 wide, anchors 0.25 to 0.75 and sizeDelta -20, the width is 400 * 0.5 - 20 =
  // 180. With pivot 0.5, the reference point is 400 * (0.25 + 0.25) = 200 from the parent's left
  // edge.
  Vector2 size = Scale(parentSize, span) + sizeDelta;
  rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  anchorRef_ = parentMin + Scale(parentSize, anchorMin + Scale(span, pivot));
  const Vector3& lp = t.localPosition();
  // The first layout adopts whatever localPosition the object already has. After that an unchanged
  // position keeps anchored_, so the rect follows its anchors when the parent resizes.
  if (!hasWritten_ || lp.x != written_.x || lp.y != written_.y)
    anchored_ = Vector2{lp.x, lp.y} - anchorRef_;  // moved through its Transform
  WritePosition();
}

void RectTransform::WritePosition() {
  Vector3 lp = transform().localPosition();
  lp.x = anchorRef_.x + anchored_.x;
  lp.y = anchorRef_.y + anchored_.y;
  transform().SetLocalPosition(lp);
  // The comparison in LayOut is exact, so the very floats just written are remembered. z is left
  // as it was.
  written_ = {lp.x, lp.y};
  hasWritten_ = true;
}

}  // namespace wrapple
