#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace wrapple {

// The root of a UI tree: maps the UI's reference resolution onto the screen.
//
// The scale keeps the whole reference area on screen: scaleFactor = min(screen width / reference
// width, screen height / reference height). On a portrait phone taller than 9:16 that matches
// the width (1080x2340 pixels against 1080x1920 gives a canvas of 1080x2340 units); on a wider
// screen it matches the height. Anchored UI follows the screen's edges either way.
//
// Only a Canvas on a root object lays out and draws; canvases with a higher sortingOrder are
// drawn above (and take the pointer before) the lower ones. Equal orders go by creation.
class Canvas : public Component {
 public:
  Vector2 referenceResolution{1080, 1920};
  int sortingOrder = 0;

  void Awake() override;

  // Screen size in pixels, from the application (at least 1x1).
  Vector2 screenSize() const;
  // Pixels per UI unit.
  float scaleFactor() const;
  // The canvas rectangle's size in UI units.
  Vector2 size() const;

 private:
  Vector2 reference() const;
  mutable bool warned_ = false;
};

}  // namespace wrapple
