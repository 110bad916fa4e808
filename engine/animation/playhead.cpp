/*
 * Carries a clip's time forward and reports the ground covered in segments, one per pass. Advance
 * settles time, pass count and finished flag before it calls the handler, so a handler that reads
 * the playhead sees the new position.
 */
#include "engine/animation/playhead.h"

#include <algorithm>

namespace wrapple {

void Playhead::Restart(bool includeStart) {
  time_ = 0;
  passes_ = 0;
  atPassStart_ = includeStart;
  finished_ = false;
}

void Playhead::Advance(double dt, double duration, bool loop, const SegmentHandler& segment) {
  if (finished_) return;
  dt = std::max(dt, 0.0);
  if (duration <= 0) {
    bool includesStart = atPassStart_ || passes_ > 0;
    ++passes_;
    finished_ = !loop;
    atPassStart_ = false;
    segment({0, 0, includesStart, true});
    return;
  }
  double remaining = dt;
  // From 0 with dt 2.5 and duration 1, a looping clip reports 0 to 1, 0 to 1 and 0 to 0.5.
  for (;;) {
    Segment s;
    s.from = time_;
    s.includesFrom = atPassStart_;
    s.to = std::min(time_ + remaining, duration);
    s.completesPass = s.to >= duration;
    remaining = std::max(remaining - (s.to - time_), 0.0);
    time_ = s.to;
    atPassStart_ = false;
    if (s.completesPass) {
      ++passes_;
      if (loop) {
        time_ = 0;
        atPassStart_ = true;
      } else {
        time_ = duration;
        finished_ = true;
      }
    }
    if (s.to > s.from || s.includesFrom || s.completesPass)
      if (!segment(s)) return;
    // After a wrap the next pass starts at once, even with no time left: its keys at 0 belong
    // to this same moment.
    if (!s.completesPass || finished_) return;
  }
}

double Playhead::NormalizedTime(double duration) const {
  if (duration <= 0) return passes_;
  // A finished clip rests at its duration with that pass already counted; adding the fraction
  // would count it twice.
  return passes_ + (finished_ ? 0 : time_ / duration);
}

}  // namespace wrapple
