/*
 * Delivers pointer events to components that implement the handler interfaces, finding them by
 * dynamic_cast on each object's components. Down raycasts, changes the selection and records
 * press_ and drag_; Move and Up then work from those two refs, and Up raycasts again only to
 * confirm a click. held_ ties the three together: without a press, Move just tracks the position
 * and Up returns at once. The button finders at the end ask the same raycast where a tap would
 * land, so they agree with real clicks.
 */
#include "engine/ui/event_system.h"

#include <vector>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tree.h"

namespace wrapple {

namespace {

// Destroyed, inactive or disabled components do not count, so an object whose only handler is
// switched off is passed over and the search goes on to its parent.
template <class Handler>
bool HasHandler(const GameObject& object) {
  for (const auto& c : object.components())
    if (!c->destroyed() && c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
  return false;
}

// The object, from `from` up through its parents, that handles this kind of event.
template <class Handler>
GameObject* FindHandlerObject(GameObject* from) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
    if (HasHandler<Handler>(t->gameObject())) return &t->gameObject();
  return nullptr;
}

// Calls every enabled Handler on the object, not just the first. A null object is accepted, so
// lookup results can be passed in unchecked.
template <class Handler, class Call>
void Execute(GameObject* object, Call&& call) {
  if (!object || object->destroyed() || !object->activeInHierarchy()) return;
  auto components = object->components();  // a handler may add or remove components
  // State is tested per component at call time, because an earlier handler in this loop may have
  // destroyed or disabled a later one.
  for (auto& c : components)
    if (!c->destroyed() && c->isActiveAndEnabled())
      if (auto* h = dynamic_cast<Handler*>(c.get())) call(*h);
}

Ref<GameObject> RefTo(GameObject* object) {
  return object ? object->ref() : Ref<GameObject>();
}

}  // namespace

void EventSystem::OnFrameStart(Engine& engine) {
  // A copy, so handlers that run during the loop cannot change the list being walked.
  std::vector<PointerEvent> events = engine.pointerEvents();
  for (const PointerEvent& e : events) Process(e);
}

void EventSystem::Process(const PointerEvent& event) {
  switch (event.kind) {
    case PointerEvent::Kind::Down:
      Down(event.screen);
      break;
    case PointerEvent::Kind::Move:
      Move(event.screen);
      break;
    case PointerEvent::Kind::Up:
      Up(event.screen, true);
      break;
    case PointerEvent::Kind::Scroll:
      Scroll(event.screen, event.scroll);
      break;
  }
}

Graphic* EventSystem::Raycast(Vector2 screen) const {
  Graphic* front = nullptr;
  // Each match overwrites the one before, so the graphic visited last, the front-most, wins. The
  // point must also lie inside the node's clip, which keeps parts hidden by a mask from being hit.
  WalkUi(engine_, [&](const UiNode& node) {
    if (!node.rect || !node.screen.Contains(screen) || !node.clip.Contains(screen)) return;
    for (const auto& c : node.object.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->enabled())
        front = g;
  });
  return front;
}

GameObject* EventSystem::ClickTargetAt(Vector2 screen) const {
  Graphic* hit = Raycast(screen);
  return FindHandlerObject<IPointerClickHandler>(hit ? &hit->gameObject() : nullptr);
}

void EventSystem::SetSelected(GameObject* object) {
  GameObject* old = selected_.get();
  if (old == object) return;
  // Stored before the callbacks run, so currentSelected() asked from OnDeselect already gives the
  // new object.
  selected_ = RefTo(object);
  Execute<Selectable>(old, [](Selectable& s) { s.OnDeselect(); });
  Execute<Selectable>(object, [](Selectable& s) { s.OnSelect(); });
}

void EventSystem::Down(Vector2 position) {
  // A press while one is held (a lost release): end the old one without a click.
  if (held_) Up(lastPosition_, false);
  held_ = true;
  dragging_ = false;
  pressPosition_ = lastPosition_ = position;
  Graphic* hit = Raycast(position);
  GameObject* over = hit ? &hit->gameObject() : nullptr;

  GameObject* selectable = nullptr;
  // A Selectable that is not interactable does not stop the climb; one further up may still be
  // selected.
  for (Transform* t = over ? &over->transform() : nullptr; t && !selectable; t = t->parent())
    if (auto* s = t->gameObject().GetComponent<Selectable>(); s && s->IsInteractable())
      selectable = &t->gameObject();
  // Selection changes before the press is delivered, so a focused input field ends its edit before
  // the pressed control's handlers run.
  SetSelected(selectable);

  PointerEventData data{position, position, {}};
  GameObject* pressed = FindHandlerObject<IPointerDownHandler>(over);
  Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // Up clicks only when the click handler under the release is press_ itself. An object that
  // handles down but not click therefore keeps a click handler above it from firing.
  if (!pressed) pressed = FindHandlerObject<IPointerClickHandler>(over);
  press_ = RefTo(pressed);
  eligibleForClick_ = pressed != nullptr;
  drag_ = RefTo(FindHandlerObject<IDragHandler>(over));
}

void EventSystem::Move(Vector2 position) {
  Vector2 delta = position - lastPosition_;
  // Updated even below the threshold, so the first drag delta covers one move and not the whole
  // way from the press. With a threshold of 10, a press at x 100 and moves to 106 and 112: the
  // first (6) is ignored, the second (12) starts the drag with delta 6.
  lastPosition_ = position;
  if (!held_) return;
  GameObject* drag = drag_.get();
  if (!drag) return;
  PointerEventData data{position, pressPosition_, delta};
  if (!dragging_) {
    if ((position - pressPosition_).magnitude() < dragThreshold) return;
    dragging_ = true;
    // Another object takes the drag (a list under a button): the press ends without a click.
    if (GameObject* pressed = press_.get(); pressed && pressed != drag) {
      Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      // Without this, Up would send the object a second OnPointerUp.
      press_.reset();
      eligibleForClick_ = false;
    }
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
  }
  // The move that starts the drag also delivers OnDrag, with the same data. drag_ is read again
  // because the handlers just called may have changed it.
  Execute<IDragHandler>(drag_.get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Up(Vector2 position, bool allowClick) {
  if (!held_) return;
  // Cleared before any handler runs, so pointerHeld() is already false inside them.
  held_ = false;
  PointerEventData data{position, pressPosition_, position - lastPosition_};
  lastPosition_ = position;
  GameObject* pressed = press_.get();
  Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  if (allowClick && eligibleForClick_ && pressed) {
    // This raycast comes after OnPointerUp, so the click depends on what is in front once that
    // handler has run. A drag taken by the pressed object itself leaves eligibleForClick_ set, and
    // a click can still follow it.
    Graphic* hit = Raycast(position);
    GameObject* clickUnder =
        FindHandlerObject<IPointerClickHandler>(hit ? &hit->gameObject() : nullptr);
    // press_ is read again because the up handler may have destroyed the object. If both sides are
    // null, Execute does nothing.
    if (clickUnder == press_.get())
      Execute<IPointerClickHandler>(clickUnder,
                                    [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  if (dragging_)
    Execute<IEndDragHandler>(drag_.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  press_.reset();
  drag_.reset();
  dragging_ = false;
  eligibleForClick_ = false;
}

void EventSystem::Scroll(Vector2 position, Vector2 notches) {
  Graphic* hit = Raycast(position);
  // Press state and lastPosition_ stay untouched, so a wheel turn during a drag does not disturb
  // the next delta.
  PointerEventData data{position, position, {}, notches};
  Execute<IScrollHandler>(FindHandlerObject<IScrollHandler>(hit ? &hit->gameObject() : nullptr),
                          [&](IScrollHandler& h) { h.OnScroll(data); });
}

Button* FindButton(Engine& engine, const std::string& name, const std::string& argument) {
  struct Match {
    Button* button;
    UiRect screen;
  };
  std::vector<Match> matches;
  WalkUi(engine, [&](const UiNode& node) {
    if (!node.rect) return;
    for (const auto& c : node.object.components()) {
      auto* b = dynamic_cast<Button*>(c.get());
      if (!b || !b->enabled() || b->destroyed()) continue;
      // Either the object's name or the bound operation may match; an empty argument matches any
      // bound argument.
      if (node.object.name != name && b->boundOperation != name) continue;
      if (!argument.empty() && b->boundArgument != argument) continue;
      matches.push_back({b, node.screen});
    }
  });
  if (matches.empty()) return nullptr;
  EventSystem& events = engine.GetSystem<EventSystem>();
  // Matches were collected back to front, so the reverse walk tries the front-most first. A button
  // whose centre is covered loses to one further back that a tap would reach.
  for (auto it = matches.rbegin(); it != matches.rend(); ++it)
    if (events.ClickTargetAt(it->screen.center()) == &it->button->gameObject()) return it->button;
  return matches.back().button;
}

std::optional<Vector2> FindButtonCentre(Engine& engine, const std::string& name,
                                        const std::string& argument) {
  Button* button = FindButton(engine, name, argument);
  if (!button) return std::nullopt;
  auto* rect = button->gameObject().GetComponent<RectTransform>();
  if (!rect) return std::nullopt;
  return rect->screenRect().center();
}

}  // namespace wrapple
