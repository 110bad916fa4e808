#pragma once

#include <functional>

#include "engine/ui/rect_transform.h"

namespace wrapple {

class Engine;

// One object of the UI as the walk meets it.
struct UiNode {
  GameObject& object;
  RectTransform* rect;  // nullptr: the object has no rect of its own
  UiRect screen;        // its rect on screen in pixels (empty without a rect)
  UiRect clip;          // what the masks above it (and its own) leave visible, in pixels
};

// Visits every active object under the root canvases back to front: canvases by sorting order,
// then the hierarchy (a parent before its children, earlier siblings first). Rects are laid out
// on the way, so the nodes carry current positions. The visitor must not change the tree.
void WalkUi(Engine& engine, const std::function<void(const UiNode&)>& visit);

// The screen as a rectangle in pixels (at least 1x1).
UiRect ScreenBounds(Engine& engine);

}  // namespace wrapple
