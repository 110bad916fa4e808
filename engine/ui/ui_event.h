#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace wrapple {

// A list of handlers that a UI control calls (a button's onClick, a field's onEndEdit).
template <class... Args>
class UiEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void AddListener(Handler handler) { handlers_.push_back(std::move(handler)); }
  void RemoveAllListeners() { handlers_.clear(); }
  std::size_t listenerCount() const { return handlers_.size(); }

  // A handler may add listeners or destroy the control; the call goes on over a copy.
  void Invoke(Args... args) const {
    auto handlers = handlers_;
    for (auto& h : handlers) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace wrapple
