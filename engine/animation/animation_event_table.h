#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace wrapple {

// The operations and properties of one object that its animations may reach by name.
class AnimationEventTable {
 public:
  void Add(std::string operation, std::function<void()> call);
  void AddProperty(std::string property, std::function<void(float)> set);

  // Calls every operation registered under this name, in registration order; false when none.
  bool Call(const std::string& operation) const;
  // Sets every property registered under this name; false when none.
  bool Set(const std::string& property, float value) const;
  void Clear();

 private:
  std::vector<std::pair<std::string, std::function<void()>>> operations_;
  std::vector<std::pair<std::string, std::function<void(float)>>> properties_;
};

// Implemented by a component whose operations animation events call:
//   void RegisterAnimationEvents(AnimationEventTable& t) override {
//     t.Add("EndEvent", [this] { EndEvent(); });
//   }
// A derived class calls its base's version first and adds its own.
class AnimationEventReceiver {
 public:
  virtual void RegisterAnimationEvents(AnimationEventTable& table) = 0;

 protected:
  ~AnimationEventReceiver() = default;
};

}  // namespace wrapple
