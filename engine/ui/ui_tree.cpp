/*
 * Walks the active UI depth first, laying out each rect before its children, since they are placed
 * against it. WalkUi picks and sorts the root canvases, then Visit carries the parent rect and the
 * narrowing clip down each tree.
 */
#include "engine/ui/ui_tree.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"

namespace wrapple {

namespace {

// `clip` is passed by value, so a mask narrows its own object and descendants but not its
// siblings.
void Visit(GameObject& object, const UiRect* parentRect, UiRect clip,
           const std::function<void(const UiNode&)>& visit) {
  if (!object.activeSelf() || object.destroyed()) return;
  RectTransform* rt = object.GetComponent<RectTransform>();
  UiRect screen;
  if (rt) {
    rt->LayOut(parentRect);
    screen = rt->screenRectAsLaidOut();
    if (auto* mask = object.GetComponent<RectMask>(); mask && mask->enabled())
      clip = UiRect::Intersect(clip, screen);
  }
  visit(UiNode{object, rt, screen, clip});
  // Children of an object without a rect are laid out with no parent rect, like a root canvas.
  const UiRect* childParent = rt ? &rt->rectAsLaidOut() : nullptr;
  for (Transform* child : object.transform().children())
    Visit(child->gameObject(), childParent, clip, visit);
}

}  // namespace

UiRect ScreenBounds(Engine& engine) {
  const Application& app = engine.application();
  return {0, 0, static_cast<float>(std::max(app.screenWidth, 1)),
          static_cast<float>(std::max(app.screenHeight, 1))};
}

void WalkUi(Engine& engine, const std::function<void(const UiNode&)>& visit) {
  std::vector<Canvas*> roots;
  for (const auto& o : engine.objects()) {
    // Only objects without a parent start a walk; a canvas deeper down is met as an ordinary node.
    if (o->destroyed() || o->transform().parent() || !o->activeSelf()) continue;
    if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->enabled())
      roots.push_back(canvas);
  }
  // Stable, so canvases with equal sorting order keep the engine's object order.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  UiRect screen = ScreenBounds(engine);
  for (Canvas* canvas : roots) Visit(canvas->gameObject(), nullptr, screen, visit);
}

}  // namespace wrapple
