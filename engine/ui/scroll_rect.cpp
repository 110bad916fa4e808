/*
 * Moves a content rect within a viewport in answer to drags, wheel turns, glides and direct
 * position calls. All of these end in MoveContent, which clamps the requested shift, applies it
 * and invokes onValueChanged. Bounds supplies both rectangles in viewport space, and the
 * normalized positions are worked out from them. A drag records its starting point in OnBeginDrag,
 * and Update samples the speed that carries the content on after OnEndDrag.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/rect_transform.h"

namespace wrapple {

namespace {

constexpr float kEpsilon = 1e-3f;

float Get(Vector2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}
void Set(Vector2& v, int axis, float value) {
  (axis == 0 ? v.x : v.y) = value;
}
float Min(const UiRect& r, int axis) {
  return axis == 0 ? r.x : r.y;
}
float Size(const UiRect& r, int axis) {
  return axis == 0 ? r.width : r.height;
}
float Max(const UiRect& r, int axis) {
  return Min(r, axis) + Size(r, axis);
}

// How far the content must move on one axis to stay inside its limits.
float ClampOffset(const UiRect& view, const UiRect& bounds, int axis) {
  if (Size(bounds, axis) <= Size(view, axis) + kEpsilon)  // too small to scroll: at its start
    return axis == 0 ? Min(view, 0) - Min(bounds, 0) : Max(view, 1) - Max(bounds, 1);
  if (Min(bounds, axis) > Min(view, axis)) return Min(view, axis) - Min(bounds, axis);
  if (Max(bounds, axis) < Max(view, axis)) return Max(view, axis) - Max(bounds, axis);
  return 0;
}

}  // namespace

RectTransform* ScrollRect::viewRect() {
  return viewport ? viewport : gameObject().GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(UiRect& view, UiRect& bounds) {
  RectTransform* vp = viewRect();
  // The content's local position is used as viewport coordinates below, which holds only for a
  // direct child.
  bool ok = content && vp && content->transform().parent() == &vp->transform();
  if (!ok) {
    if (!warned_)
      engine().logger().Write(LogLevel::Warning,
                              "Scroll view '" + gameObject().name +
                                  "' needs a content rect that is a child of its viewport");
    warned_ = true;
    return false;
  }
  view = vp->rect();
  UiRect r = content->rect();
  const Transform& t = content->transform();
  float x0 = t.localPosition().x + r.x * t.localScale().x;
  float x1 = t.localPosition().x + r.xMax() * t.localScale().x;
  float y0 = t.localPosition().y + r.y * t.localScale().y;
  float y1 = t.localPosition().y + r.yMax() * t.localScale().y;
  // A negative scale swaps the edges, so they are put back in order here.
  bounds = {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
  return true;
}

Vector2 ScrollRect::normalizedPosition() {
  UiRect view, bounds;
  if (!Bounds(view, bounds)) return {0, 1};
  Vector2 result{0, 1};
  for (int axis = 0; axis < 2; ++axis) {
    float hidden = Size(bounds, axis) - Size(view, axis);
    if (hidden <= kEpsilon) continue;
    // With 800 units of content in a view 300 high, 500 are hidden. A bottom edge 500 below the
    // view's reads 1, 200 below reads 0.4, level with it reads 0.
    Set(result, axis, std::clamp((Min(view, axis) - Min(bounds, axis)) / hidden, 0.0f, 1.0f));
  }
  return result;
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetAxis(0, value.x);
  SetAxis(1, value.y);
}

void ScrollRect::SetAxis(int axis, float value) {
  UiRect view, bounds;
  if (!Bounds(view, bounds)) return;
  float hidden = Size(bounds, axis) - Size(view, axis);
  Vector2 delta;
  // When nothing is hidden the delta stays zero, but MoveContent still runs and brings the content
  // to its start on an enabled axis.
  if (hidden > kEpsilon) {
    value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    Set(delta, axis, Min(view, axis) - value * hidden - Min(bounds, axis));
  }
  MoveContent(delta);
}

void ScrollRect::MoveContent(Vector2 delta) {
  UiRect view, bounds;
  if (!Bounds(view, bounds)) return;
  Vector2 before = content->anchoredPosition();
  bounds.x += delta.x;
  bounds.y += delta.y;
  for (int axis = 0; axis < 2; ++axis) {
    // A disabled axis is not clamped: its delta goes through as given, so OnDrag and OnScroll zero
    // it first.
    if (!(axis == 0 ? horizontal : vertical)) continue;
    float offset = ClampOffset(view, bounds, axis);
    Set(delta, axis, Get(delta, axis) + offset);
  }
  // Compared after clamping, so pushing against an end invokes no listeners.
  if (delta == Vector2{}) return;
  content->SetAnchoredPosition(before + delta);
  onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::ToView(Vector2 screen) {
  RectTransform* vp = viewRect();
  if (!vp) return screen;
  vp->Resolve();
  Vector3 local = vp->transform().InverseTransformPoint({screen.x, screen.y, 0});
  return {local.x, local.y};
}

void ScrollRect::OnBeginDrag(const PointerEventData& event) {
  if (!content) return;
  dragging_ = true;
  velocity = {};
  // From where the finger went down, so that the content keeps under it.
  dragStartPointer_ = ToView(event.pressPosition);
  dragStartContent_ = lastContent_ = content->anchoredPosition();
}

void ScrollRect::OnDrag(const PointerEventData& event) {
  if (!dragging_ || !content) return;
  Vector2 moved = ToView(event.position) - dragStartPointer_;
  if (!horizontal) moved.x = 0;
  if (!vertical) moved.y = 0;
  // Measured from the start of the drag, not from the last event. A finger that went 80 units past
  // an end must come back those 80 before the content moves again, and so stays over the same
  // spot.
  MoveContent(dragStartContent_ + moved - content->anchoredPosition());
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  dragging_ = false;
  if (!inertia) velocity = {};
}

void ScrollRect::OnScroll(const PointerEventData& event) {
  if (dragging_ || !content) return;
  Vector2 notches = event.scrollDelta;
  // With vertical scrolling off, a plain wheel drives the horizontal axis. The sign flips so that
  // turning it away from the user still brings the start nearer.
  if (!vertical && notches.x == 0) notches.x = -notches.y;
  velocity = {};
  MoveContent({horizontal ? -notches.x * scrollSensitivity : 0,
               vertical ? -notches.y * scrollSensitivity : 0});
}

void ScrollRect::Update() {
  if (!content) return;
  float dt = static_cast<float>(engine().time().unscaledDeltaTime);
  if (dt <= 0) return;
  Vector2 position = content->anchoredPosition();
  if (dragging_) {
    // The speed of the finger over the last frames, smoothed.
    if (inertia) {
      Vector2 now = (position - lastContent_) / dt;
      // The weight grows with the frame time: 0.2 at 0.02 s, and the newest sample alone from 0.1
      // s up.
      velocity = velocity + (now - velocity) * std::min(1.0f, dt * 10);
    }
  } else if (velocity.x != 0 || velocity.y != 0) {
    // The power makes the slowdown independent of frame rate: at 0.135 a speed of 1000 is 135
    // after one second, however many frames that took. The cut-off below ends a decay that would
    // otherwise creep on.
    velocity = velocity * std::pow(decelerationRate, dt);
    if (std::fabs(velocity.x) < 1) velocity.x = 0;
    if (std::fabs(velocity.y) < 1) velocity.y = 0;
    Vector2 wanted = velocity * dt;
    MoveContent(wanted);
    Vector2 moved = content->anchoredPosition() - position;
    // Stopped by an end: the glide ends there.
    if (std::fabs(moved.x - wanted.x) > kEpsilon) velocity.x = 0;
    if (std::fabs(moved.y - wanted.y) > kEpsilon) velocity.y = 0;
  }
  lastContent_ = content->anchoredPosition();
}

}  // namespace wrapple
