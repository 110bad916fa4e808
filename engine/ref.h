#pragma once

#include <memory>

#include "engine/check.h"

namespace wrapple {

// A weak handle to an engine object or component: reads as empty once the object has been
// destroyed, so a reference into a scene that is gone is simply "nothing".
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  explicit Ref(const std::shared_ptr<T>& p) : weak_(p) {}
  template <class U>
  Ref(const Ref<U>& other) : weak_(other.weak()) {}

  // Empty once the object is destroyed, even while its memory waits for the end of the frame.
  T* get() const {
    T* p = weak_.lock().get();
    return p && !p->destroyed() ? p : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const {
    T* p = get();
    WRAPPLE_ASSERT(p, "Ref read through after its object was destroyed; test the handle first");
    return *p;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  const std::weak_ptr<T>& weak() const { return weak_; }
  void reset() { weak_.reset(); }

 private:
  std::weak_ptr<T> weak_;
};

}  // namespace wrapple
