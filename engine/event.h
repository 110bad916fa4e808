#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object.h"

namespace wrapple {

// Handlers of one kind of event, each owned by a component and skipped once that component is
// gone, so a listener never outlives its owner's scene. Handlers run in the order they were
// added, at the moment the event is raised.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  void Add(Component& owner, Handler handler) {
    std::erase_if(subscriptions_, [](const Subscription& s) { return s.owner.expired(); });
    subscriptions_.push_back({&owner, owner.weak_from_this(), std::move(handler)});
  }
  // Every handler of this owner.
  void Remove(const Component& owner) {
    std::erase_if(subscriptions_, [&](const Subscription& s) { return s.key == &owner; });
  }
  void Invoke(Args... args) const {
    // Copied first: a handler may subscribe, unsubscribe or destroy its owner.
    std::vector<Subscription> now = subscriptions_;
    for (const Subscription& s : now) {
      auto owner = s.owner.lock();
      if (owner && !owner->destroyed()) s.handler(args...);
    }
  }
  // True when a live owner would hear the event.
  bool HasListeners() const {
    return std::any_of(subscriptions_.begin(), subscriptions_.end(), [](const Subscription& s) {
      auto owner = s.owner.lock();
      return owner && !owner->destroyed();
    });
  }

 private:
  struct Subscription {
    const Component* key;
    std::weak_ptr<Component> owner;
    Handler handler;
  };
  std::vector<Subscription> subscriptions_;
};

}  // namespace wrapple
