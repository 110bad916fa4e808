/*
 * Makes sure a graphic's object has a RectTransform, and multiplies its colour by the tint channel
 * by channel, alpha included.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/rect_transform.h"

namespace wrapple {

void Graphic::Awake() {
  RectTransform::Of(gameObject());
}

RectTransform& Graphic::rectTransform() {
  return RectTransform::Of(gameObject());
}

Color Graphic::drawColor() const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

}  // namespace wrapple
