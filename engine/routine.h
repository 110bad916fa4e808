#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace wrapple {

// A routine is a C++20 coroutine that the engine resumes on the main thread once per frame, after
// Update, when the wait it is suspended on has ended. Routines belong to a component and stop
// with its object (see Component::StartCoroutine).
//
//   Routine Blink() { while (true) { co_await WaitForSeconds(0.5); Toggle(); } }
//
// A routine may co_await another Routine; it goes on when that one has finished.
class Routine {
 public:
  struct promise_type {
    std::function<bool()> ready;  // the current wait; empty means "the next frame"
    std::int64_t suspendedFrame = -1;
    std::coroutine_handle<promise_type> child;
    std::coroutine_handle<promise_type> parent;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { Destroy(); }

  Handle Release() { return std::exchange(h_, {}); }

  // Awaiting a routine runs it as a sub-routine of the awaiting one.
  struct SubRoutineAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume();
  };
  SubRoutineAwaiter operator co_await() && { return {Release()}; }

  // Destroys a whole chain of routines, innermost first.
  static void DestroyChain(Handle root);

 private:
  explicit Routine(Handle h) : h_(h) {}
  void Destroy() {
    if (h_) DestroyChain(std::exchange(h_, {}));
  }
  Handle h_;
};

struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// Suspends the routine until `ready` returns true, checked once per frame from the next one on.
struct WaitUntil {
  std::function<bool()> ready;
  explicit WaitUntil(std::function<bool()> f) : ready(std::move(f)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Waits this many seconds of game time (scaled: it stands still while the time scale is 0).
WaitUntil WaitForSeconds(double seconds);
// Waits this many seconds of real time (ignores the time scale).
WaitUntil WaitForSecondsRealtime(double seconds);
// Waits while `f` returns true.
WaitUntil WaitWhile(std::function<bool()> f);
// Resumes in the next frame.
WaitUntil NextFrame();

}  // namespace wrapple
