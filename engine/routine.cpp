/*
 * Links awaiting routines into parent and child chains, and expresses the timed waits as
 * predicates stored in the promise. An awaited child starts immediately, and its exception
 * resurfaces in the parent.
 */
#include "engine/routine.h"

#include "engine/engine.h"

namespace wrapple {

void Routine::DestroyChain(Handle root) {
  Handle innermost = root;
  while (innermost.promise().child) innermost = innermost.promise().child;
  while (innermost) {
    // The parent link lives in the coroutine frame, so it must be read before destroy() frees it.
    Handle parent = innermost.promise().parent;
    innermost.destroy();
    innermost = parent;
  }
}

bool Routine::SubRoutineAwaiter::await_suspend(Handle parent) {
  child.promise().parent = parent;
  parent.promise().child = child;
  parent.promise().ready = nullptr;
  child.resume();
  if (!child.done()) return true;
  // Finished in its first stretch: carry on with the parent at once.
  parent.promise().child = nullptr;
  // Returning false resumes the parent without suspending it, so await_resume follows directly.
  return false;
}

void Routine::SubRoutineAwaiter::await_resume() {
  if (!child) return;
  // The error is copied out first because destroying the child also destroys its promise.
  std::exception_ptr error = child.promise().error;
  child.destroy();
  child = nullptr;
  if (error) std::rethrow_exception(error);
}

void WaitUntil::await_suspend(Routine::Handle h) {
  h.promise().ready = std::move(ready);
  h.promise().suspendedFrame = Time::frameCount();
}

WaitUntil WaitForSeconds(double seconds) {
  double end = Time::time() + seconds;
  // The small tolerance keeps rounding in the summed time from costing an extra frame.
  return WaitUntil([end] { return Time::time() >= end - 1e-9; });
}

WaitUntil WaitForSecondsRealtime(double seconds) {
  double end = Time::unscaledTime() + seconds;
  return WaitUntil([end] { return Time::unscaledTime() >= end - 1e-9; });
}

WaitUntil WaitWhile(std::function<bool()> f) {
  return WaitUntil([f = std::move(f)] { return !f(); });
}

WaitUntil NextFrame() {
  return WaitUntil([] { return true; });
}

}  // namespace wrapple
