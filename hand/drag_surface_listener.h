#pragma once

#include "engine/math.h"

namespace wrapple {

// The screen the drag surface lies on; told of every press, and of the finger's travel since
// the press (world units) as it drags.
class DragSurfaceListener {
 public:
  virtual void OnDragSurfacePressed() = 0;
  virtual void OnDragSurfaceDragged(Vector2 travel) = 0;

 protected:
  ~DragSurfaceListener() = default;
};

}  // namespace wrapple
