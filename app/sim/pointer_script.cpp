/*
 * Turns pointer gestures into a queue of timed events that Take hands out frame by frame. Add and
 * Scroll never let a frame number fall below the one queued before it, which is what allows Take
 * to stop at the first event not yet due. Drag gets its in-between positions from PointAlong.
 */
#include "app/sim/pointer_script.h"

#include <algorithm>

namespace wrapple {

void PointerScript::Add(Frame frame, PointerEvent::Kind kind, Vector2 at) {
  // Later gestures never overtake earlier ones that are still playing.
  if (!pending_.empty()) frame = std::max(frame, pending_.back().frame);
  pending_.push_back({frame, {kind, at}});
  last_ = at;
}

// Takes each segment's length off the wanted distance until the rest falls inside one. For (0,0),
// (10,0), (10,30) at 0.5 the wanted distance is 20: the first segment leaves 10, a third of the
// second, giving (10,10).
Vector2 PointerScript::PointAlong(const std::vector<Vector2>& path, float fraction) {
  if (path.empty()) return {};
  float total = 0;
  for (std::size_t i = 1; i < path.size(); ++i) total += (path[i] - path[i - 1]).magnitude();
  if (total <= 0) return path.back();
  float wanted = std::clamp(fraction, 0.0f, 1.0f) * total;
  for (std::size_t i = 1; i < path.size(); ++i) {
    float length = (path[i] - path[i - 1]).magnitude();
    if (wanted <= length && length > 0)
      return path[i - 1] + (path[i] - path[i - 1]) * (wanted / length);
    wanted -= length;
  }
  return path.back();
}

void PointerScript::Drag(Frame now, const std::vector<Vector2>& path, Frame frames) {
  if (path.empty()) return;
  // Even a drag of zero frames gets one move and a release a frame after its press.
  frames = std::max<Frame>(1, frames);
  Add(now, PointerEvent::Kind::Down, path.front());
  for (Frame i = 1; i <= frames; ++i)
    Add(now + i, PointerEvent::Kind::Move, PointAlong(path, static_cast<float>(i) / frames));
  Add(now + frames, PointerEvent::Kind::Up, path.back());
}

void PointerScript::Tap(Frame now, Vector2 at) {
  Add(now, PointerEvent::Kind::Down, at);
  Add(now + 1, PointerEvent::Kind::Up, at);
}

void PointerScript::Scroll(Frame now, Vector2 at, float notches) {
  if (!pending_.empty()) now = std::max(now, pending_.back().frame);
  // A hovering mouse: the pointer's own place is left as it was.
  pending_.push_back({now, {PointerEvent::Kind::Scroll, at, {0, notches}}});
}

std::vector<PointerEvent> PointerScript::Take(Frame frame) {
  std::vector<PointerEvent> due;
  auto it = pending_.begin();
  while (it != pending_.end() && it->frame <= frame) due.push_back((it++)->event);
  pending_.erase(pending_.begin(), it);
  return due;
}

}  // namespace wrapple
