#pragma once

#include "engine/math.h"

namespace wrapple {

class GameObject;
class Transform;

// What the hand asks of the level it plays in, and what it tells the level. The level
// implements it, so the hand's rules never depend on how the level keeps its state.
class HandLevel {
 public:
  // The level is lost: the hand lets go of everything.
  virtual bool IsLost() const = 0;
  // The arm's bends the level has registered.
  virtual int BendCount() const = 0;
  // Where the hand, or the character it pulls, comes home to; null when the level has none.
  virtual Transform* HomePoint() const = 0;
  // A result popup is up: the hand at home asks for nothing more.
  virtual bool ResultShowing() const = 0;

  // Every step from the moment the finger lets go of a caught goal.
  virtual void OnLetGoWithCatch() = 0;
  // The arm begins to wind back.
  virtual void OnReturnBegins() = 0;
  // The hand, or the character, is home with `caught` goals.
  virtual void OnHome(int caught) = 0;
  // The hand touched a deadly object at `point`.
  virtual void OnTouchedDeadly(GameObject& deadly, Vector3 point) = 0;
  // The hand reached a goal and holds it (not yet home).
  virtual void OnTouchedGoal(GameObject& goal) = 0;
  // Every bend of the arm goes at once.
  virtual void ClearBends() = 0;

 protected:
  ~HandLevel() = default;
};

}  // namespace wrapple
