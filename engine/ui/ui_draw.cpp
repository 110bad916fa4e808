/*
 * Turns the UI tree into a flat sequence of draw items. WalkUi supplies each object with its
 * screen rectangle and clip, Describe translates a graphic into an item, and the callback receives
 * any shadow copies just before the graphic itself.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/shadow.h"
#include "engine/ui/ui_tree.h"

namespace wrapple {

namespace {

// The sprite and text views point into the graphic's own strings, so the item must not outlive
// them.
UiDrawItem Describe(const Graphic& graphic, const UiNode& node) {
  UiDrawItem item;
  item.graphic = &graphic;
  item.rect = node.screen;
  item.clip = node.clip;
  item.color = graphic.drawColor();
  item.scale = std::fabs(node.object.transform().lossyScale().y);
  if (auto* image = dynamic_cast<const Image*>(&graphic)) {
    item.kind = UiDrawItem::Kind::Image;
    item.sprite = image->sprite;
    item.fillAmount = image->fillAmount();
    item.preserveAspect = image->preserveAspect;
  } else if (auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
    item.kind = UiDrawItem::Kind::Image;
    item.texture = raw->texture.get();
  } else if (auto* text = dynamic_cast<const Text*>(&graphic)) {
    item.kind = UiDrawItem::Kind::Text;
    item.text = text->text;
    item.fontPixels = static_cast<float>(text->fontSize) * item.scale;
    item.alignment = text->alignment;
    if (text->resizeTextForBestFit)
      item.minFontPixels =
          std::min(item.fontPixels, static_cast<float>(text->resizeTextMinSize) * item.scale);
  } else {
    item.kind = UiDrawItem::Kind::Other;
  }
  return item;
}

bool Overlaps(const UiRect& a, const UiRect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

}  // namespace

void ForEachUiGraphic(Engine& engine, const std::function<void(const UiDrawItem&)>& draw) {
  WalkUi(engine, [&](const UiNode& node) {
    if (!node.rect) return;
    for (const auto& component : node.object.components()) {
      auto* graphic = dynamic_cast<const Graphic*>(component.get());
      if (!graphic || !graphic->enabled() || graphic->destroyed()) continue;
      UiDrawItem item = Describe(*graphic, node);
      if (item.color.a <= 0 || !Overlaps(item.rect, item.clip)) continue;
      for (const auto& other : node.object.components()) {
        auto* shadow = dynamic_cast<const Shadow*>(other.get());
        if (!shadow || !shadow->enabled() || shadow->destroyed()) continue;
        UiDrawItem copy = item;
        copy.shadow = true;
        Vector3 scale = node.object.transform().lossyScale();
        // The distance is in UI units and the rect in pixels: (1, -1) at scale 2 shifts the copy 2
        // right and 2 down.
        copy.rect.x += shadow->effectDistance.x * scale.x;
        copy.rect.y += shadow->effectDistance.y * scale.y;
        copy.color = shadow->effectColor;
        // A shadow fades with its graphic: 0.5 on a half-transparent one gives 0.25.
        copy.color.a *= item.color.a;
        if (copy.color.a > 0) draw(copy);
      }
      draw(item);
    }
  });
}

}  // namespace wrapple
