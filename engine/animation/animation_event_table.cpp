/*
 * Keeps callbacks under names in registration order and runs those whose name matches exactly; a
 * name may be registered more than once.
 */
#include "engine/animation/animation_event_table.h"

namespace wrapple {

void AnimationEventTable::Add(std::string operation, std::function<void()> call) {
  operations_.emplace_back(std::move(operation), std::move(call));
}

void AnimationEventTable::AddProperty(std::string property, std::function<void(float)> set) {
  properties_.emplace_back(std::move(property), std::move(set));
}

bool AnimationEventTable::Call(const std::string& operation) const {
  // Copied first: an operation may switch the object off or change what is registered.
  std::vector<std::function<void()>> calls;
  for (auto& [name, call] : operations_)
    if (name == operation) calls.push_back(call);
  for (auto& call : calls) call();
  return !calls.empty();
}

bool AnimationEventTable::Set(const std::string& property, float value) const {
  bool found = false;
  // Setters run while the list itself is being walked, unlike in Call, so a setter must not add to
  // or clear this table: that would invalidate the iteration.
  for (auto& [name, set] : properties_)
    if (name == property) {
      set(value);
      found = true;
    }
  return found;
}

void AnimationEventTable::Clear() {
  operations_.clear();
  properties_.clear();
}

}  // namespace wrapple
