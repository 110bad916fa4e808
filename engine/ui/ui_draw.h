#pragma once

#include <functional>
#include <string_view>

#include "engine/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace wrapple {

class Engine;
class Graphic;
class Texture2D;

// One thing for a renderer to draw. All rectangles are screen pixels, origin bottom-left, y up
// (flip y for a top-left backend: top = screenHeight - rect.yMax()).
struct UiDrawItem {
  enum class Kind { Image, Text, Other };

  Kind kind = Kind::Image;
  const Graphic* graphic = nullptr;  // the source; Kind::Other is a Graphic this header
                                     // does not know (dynamic_cast it, or skip it)
  UiRect rect;                       // the graphic's whole rectangle
  UiRect clip;                       // draw only inside this (scissor); always set
  Color color;                       // multiply the picture or the glyphs by this, alpha included
  float scale = 1;                   // pixels per UI unit at this graphic
  bool shadow = false;               // a Shadow's copy of the graphic, drawn just before it

  // Kind::Image: the picture stretched over `rect`: the texture when there is one (a
  // RawImage's), else the sprite by path (empty path: fill `rect` with `color`).
  // Only the left `fillAmount` of it shows: the destination is rect.x .. rect.x + width *
  // fillAmount and the source is u = 0 .. fillAmount.
  std::string_view sprite;
  const Texture2D* texture = nullptr;
  float fillAmount = 1;
  // The picture keeps its proportions: drawn as large as fits in `rect`, centred.
  bool preserveAspect = false;

  // Kind::Text: UTF-8 text laid out inside `rect`, wrapped at its width, placed by `alignment`.
  std::string_view text;
  float fontPixels = 0;  // the font size in pixels
  // When not 0: the text may be drawn as small as this to fit inside `rect`.
  float minFontPixels = 0;
  TextAnchor alignment = TextAnchor::MiddleCenter;
};

// Calls `draw` for every visible UI graphic, back to front: canvases by sorting order, then the
// hierarchy (a parent under its children, later siblings on top). Objects that are inactive,
// disabled graphics, fully transparent ones and those clipped away are left out. The items'
// views (sprite, text) are valid during the call only. Lays out the UI as it goes.
void ForEachUiGraphic(Engine& engine, const std::function<void(const UiDrawItem&)>& draw);

}  // namespace wrapple
