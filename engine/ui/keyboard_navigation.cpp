/*
 * Turns key presses into focus moves and clicks on buttons. Move, Tab and Back each begin with a
 * fresh list from Reachable, so no button pointers are kept between key presses, while Press works
 * from the focused object alone. The focus is held twice, in focused_ and as the event system's
 * selection, and counts only while the two agree. Clicks go straight to the button's
 * OnPointerClick, bypassing pointer events.
 */
#include "engine/ui/keyboard_navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tree.h"

namespace wrapple {

namespace {

// A graphic drawn fully transparent is a hotspot, not a control to land on.
bool Shown(const Button& button) {
  // The test below reads `color` and not drawColor(), so a tint that fades a control does not hide
  // it from the keys. A button with no graphic at all counts as not shown.
  const Graphic* graphic = button.targetGraphic;
  if (!graphic) graphic = button.gameObject().GetComponent<Graphic>();
  return graphic && graphic->enabled() && graphic->color.a > 0.01f;
}

// Reading order on a screen whose y grows upwards: rows top to bottom, then left to right.
// Centres within a few pixels of each other count as one row.
bool ReadsBefore(Vector2 a, Vector2 b) {
  // Centres at y 300 and 305 share a row, so x decides; 300 and 310 are separate rows, and 310,
  // the higher one, reads first.
  constexpr float kRowSlack = 8;
  if (std::abs(a.y - b.y) > kRowSlack) return a.y > b.y;
  return a.x < b.x;
}

}  // namespace

KeyboardNavigation::KeyboardNavigation(Engine& engine) : engine_(engine) {
  const nlohmann::json& values = engine.config().Get("KeyboardNavigation");
  // Without this key the set stays empty and Escape goes to onBack. One bad entry is logged and
  // skipped; the other names still count.
  if (auto it = values.find("closeOperations"); it != values.end()) {
    if (!it->is_array()) {
      engine.logger().Write(LogLevel::Error,
                            "KeyboardNavigation.closeOperations is not a list of names; Escape "
                            "closes nothing");
    } else {
      for (const auto& name : *it) {
        if (name.is_string())
          closeOperations_.insert(name.get<std::string>());
        else
          engine.logger().Write(LogLevel::Error, "KeyboardNavigation.closeOperations has " +
                                                     name.dump() + ", not a name; skipped");
      }
    }
  }
}

void KeyboardNavigation::OnFrameStart(Engine& engine) {
  if (engine.GetKeyDown("escape")) Back();
  if (engine.GetKeyDown("up")) Move({0, 1});
  if (engine.GetKeyDown("down")) Move({0, -1});
  if (engine.GetKeyDown("left")) Move({-1, 0});
  if (engine.GetKeyDown("right")) Move({1, 0});
  if (engine.GetKeyDown("tab")) Tab();
  // Comes last, so Enter in the same frame as an arrow or Tab presses the button just moved to.
  if (engine.GetKeyDown("return")) Press();
}

GameObject* KeyboardNavigation::focused() const {
  GameObject* object = focused_.get();
  if (!object || !object->activeInHierarchy()) return nullptr;
  // A press elsewhere moves the selection but leaves focused_ as it was; this comparison is what
  // makes the old value stop counting.
  if (engine_.GetSystem<EventSystem>().currentSelected() != object) return nullptr;
  return object;
}

std::vector<KeyboardNavigation::Target> KeyboardNavigation::Reachable() const {
  std::vector<Target> found;
  WalkUi(engine_, [&](const UiNode& node) {
    if (!node.rect) return;
    for (const auto& c : node.object.components())
      if (auto* b = dynamic_cast<Button*>(c.get()); b && !b->destroyed() && b->IsInteractable())
        if (Shown(*b)) found.push_back({b, node.screen.center()});
  });
  EventSystem& events = engine_.GetSystem<EventSystem>();
  // A button under a popup resolves to another object, or to none, and drops out. The order of the
  // rest is kept, which Back relies on.
  std::erase_if(found, [&](const Target& t) {
    return events.ClickTargetAt(t.centre) != &t.button->gameObject();
  });
  return found;
}

void KeyboardNavigation::Focus(Button* button) {
  focused_ = button ? button->gameObject().ref() : Ref<GameObject>();
  engine_.GetSystem<EventSystem>().SetSelected(button ? &button->gameObject() : nullptr);
}

void KeyboardNavigation::Move(Vector2 direction) {
  std::vector<Target> targets = Reachable();
  if (targets.empty()) return;
  GameObject* current = focused();
  auto from = std::find_if(targets.begin(), targets.end(),
                           [&](const Target& t) { return &t.button->gameObject() == current; });
  // Also the case when the focused button is still selected but has become covered or is no longer
  // interactable.
  if (from == targets.end()) {
    Focus(std::min_element(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
            return ReadsBefore(a.centre, b.centre);
          })->button);
    return;
  }
  // The nearest button ahead, within 60 degrees of the key's direction; a step to the side
  // costs twice a step ahead, so a column is followed before a diagonal.
  Button* best = nullptr;
  float bestCost = std::numeric_limits<float>::max();
  for (const Target& t : targets) {
    Vector2 d = t.centre - from->centre;
    float ahead = d.x * direction.x + d.y * direction.y;
    float aside = std::abs(d.x * direction.y - d.y * direction.x);
    // The tangent of 60 degrees is about 1.73. The 0.5 floor drops the current button itself,
    // whose distance is zero, and buttons level with it.
    if (ahead <= 0.5f || aside > ahead * 1.74f) continue;
    // For the right key, a button at offset (100, 40) costs 100 + 2 * 40 = 180, so one at (150,
    // 0), costing 150, wins although it is further ahead.
    float cost = ahead + 2 * aside;
    if (cost < bestCost) {
      bestCost = cost;
      best = t.button;
    }
  }
  // With nothing ahead the focus stays where it is; arrows do not wrap round.
  if (best) Focus(best);
}

void KeyboardNavigation::Tab() {
  std::vector<Target> targets = Reachable();
  if (targets.empty()) return;
  std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
    return ReadsBefore(a.centre, b.centre);
  });
  GameObject* current = focused();
  auto at = std::find_if(targets.begin(), targets.end(),
                         [&](const Target& t) { return &t.button->gameObject() == current; });
  // Wraps from the last button to the first, and starts at the first when the focus is not in the
  // list.
  Focus(at == targets.end() || std::next(at) == targets.end() ? targets.front().button
                                                              : std::next(at)->button);
}

void KeyboardNavigation::Press() {
  GameObject* object = focused();
  if (!object) return;
  auto* button = object->GetComponent<Button>();
  if (!button || !button->IsInteractable()) return;
  auto* rect = object->GetComponent<RectTransform>();
  Vector2 centre = rect ? rect->screenRect().center() : Vector2{};
  // No down or up is sent, so handlers of those events do not run for a key press.
  button->OnPointerClick({centre, centre, {}});
}

void KeyboardNavigation::Back() {
  std::vector<Target> targets = Reachable();
  // From the end of the list, so the front-most match is taken. With two popups stacked, each
  // Escape closes at most one.
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    if (!closeOperations_.count(it->button->boundOperation)) continue;
    // As a tap would: the control becomes the selected one, then it is clicked.
    engine_.GetSystem<EventSystem>().SetSelected(&it->button->gameObject());
    it->button->OnPointerClick({it->centre, it->centre, {}});
    return;
  }
  if (onBack) onBack();
}

}  // namespace wrapple
