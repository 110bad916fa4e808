#pragma once

#include "engine/object.h"

namespace wrapple {

// Clips everything under its object to its rect, for drawing and for the pointer alike
// (a scroll view's viewport).
class RectMask : public Component {};

}  // namespace wrapple
