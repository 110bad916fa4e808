#pragma once

#include <functional>

namespace wrapple {

// Where a clip stands in its timeline and how it moves on. Each advance is reported as the
// stretches it covered, one per pass, so that keys between two frames take effect exactly once
// and a loop end is seen every time it is passed.
class Playhead {
 public:
  struct Segment {
    double from = 0;
    double to = 0;
    bool includesFrom = false;   // the pass starts here: a key at `from` belongs to it
    bool completesPass = false;  // `to` is the clip's end
  };
  // Returns false to stop the advance (the clip was replaced or its owner switched off).
  using SegmentHandler = std::function<bool(const Segment&)>;

  // Back to the start. Without `includeStart` keys at time 0 count as already passed.
  void Restart(bool includeStart = true);
  // A looping clip wraps at its end; a clip that does not loop stops there and completes once.
  // A clip of zero length completes on every advance when it loops.
  void Advance(double dt, double duration, bool loop, const SegmentHandler& segment);

  // Time inside the current pass.
  double time() const { return time_; }
  int completedPasses() const { return passes_; }
  bool finished() const { return finished_; }
  // Passes completed plus the fraction of the current one.
  double NormalizedTime(double duration) const;

 private:
  double time_ = 0;
  int passes_ = 0;
  bool atPassStart_ = true;
  bool finished_ = false;
};

}  // namespace wrapple
