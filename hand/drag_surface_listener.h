#pragma once

namespace wrapple {

// The screen the drag surface lies on; told of every press.
class DragSurfaceListener {
 public:
  virtual void OnDragSurfacePressed() = 0;

 protected:
  ~DragSurfaceListener() = default;
};

}  // namespace wrapple
