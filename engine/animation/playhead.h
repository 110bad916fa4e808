#pragma once

#include <memory>
#include <type_traits>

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
  // Returns false to stop the advance (the clip was replaced or its owner switched off). The
  // handler is the caller's own callable, referred to for the one call: a std::function that held
  // the callers' handlers allocated on every frame's advance.
  class SegmentHandler {
   public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, SegmentHandler>) SegmentHandler(F&& handler)
        : handler_(const_cast<void*>(static_cast<const void*>(std::addressof(handler)))),
          call_([](void* h, const Segment& s) -> bool {
            return (*static_cast<std::remove_reference_t<F>*>(h))(s);
          }) {}
    bool operator()(const Segment& s) const { return call_(handler_, s); }

   private:
    void* handler_;
    bool (*call_)(void*, const Segment&);
  };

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
