#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace wrapple {

class RectTransform;

// Something the UI draws over its object's rect: the base of Image and Text. A graphic with
// raycastTarget set is what the pointer hits; the event then goes to the nearest handler on that
// object or above it. Awake gives the object a RectTransform when it has none.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;

  void Awake() override;

  RectTransform& rectTransform();

  // Multiplies the colour when drawn; controls use it to show pressed and disabled states
  // without touching the colour that game code sets.
  Color tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }
  Color drawColor() const;

 private:
  Color tint_;
};

}  // namespace wrapple
