#include "desktop/pointer_router.h"

namespace wrapple {

void PointerRouter::Mouse(PointerEvent::Kind kind, Vector2 output, bool synthesized) {
  if (!synthesized) Route(Owner::Mouse, 0, kind, output);
}

void PointerRouter::Finger(PointerEvent::Kind kind, std::int64_t finger, Vector2 output,
                           bool synthesized) {
  if (!synthesized) Route(Owner::Finger, finger, kind, output);
}

void PointerRouter::Route(Owner source, std::int64_t id, PointerEvent::Kind kind, Vector2 output) {
  using Kind = PointerEvent::Kind;
  if (kind == Kind::Down) {
    if (owner_ != Owner::None || !area_.Contains(output)) return;
    owner_ = source;
    finger_ = id;
  } else if (owner_ != source || (source == Owner::Finger && finger_ != id)) {
    return;  // not the press that owns the pointer (or a hover without a press)
  }
  // A drag may leave the area; the game still follows it, as a finger leaving the screen edge.
  last_ = area_.ToScreen(output);
  if (kind == Kind::Up) owner_ = Owner::None;
  sink_({kind, last_});
}

void PointerRouter::Wheel(Vector2 output, Vector2 notches) {
  if (!area_.Contains(output) || (notches.x == 0 && notches.y == 0)) return;
  sink_({PointerEvent::Kind::Scroll, area_.ToScreen(output), notches});
}

void PointerRouter::Cancel() {
  if (owner_ == Owner::None) return;
  owner_ = Owner::None;
  sink_({PointerEvent::Kind::Up, last_});
}

}  // namespace wrapple
