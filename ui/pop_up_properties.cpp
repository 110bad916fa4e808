/*
 * Lays a popup out over its parent, switches it on and off, and traces each showing as one open
 * and one close entry. A set `rect` marks the popup as laid out, so SetRect has to come before
 * showings are traced from OnEnable.
 */
#include "ui/pop_up_properties.h"

#include "data/datacontroller.h"
#include "engine/engine.h"
#include "ui/music_controller.h"

namespace wrapple {

void PopUpProperties::SetRect() {
  if (!rect) rect = &RectTransform::Of(gameObject());
  rect->transform().SetLocalScale({scale.x, scale.y, 0});
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
  rect->anchorMax = {1, 1};
  rect->anchorMin = {0, 0};
  rect->pivot = {0.5f, 0.5f};
  rect->transform().SetLocalPosition({0, 0, 0});
  dataController = Datacontroller::instance.get();
  soundController = MusicController::instance.get();
}

void PopUpProperties::OpenMe() {
  gameObject().SetActive(true);
  TraceOpen();  // a popup created a moment ago is already on
}

// Forwards to the virtual OpenMe, so a popup that overrides only that one still runs its own
// opening.
void PopUpProperties::OpenMe(const std::string& /*desText*/) {
  OpenMe();
}

void PopUpProperties::TraceOpen() {
  if (tracedOpen_) return;
  tracedOpen_ = true;
  engine().Trace("popup", {{"name", gameObject().name}, {"open", true}});
}

void PopUpProperties::OnEnable() {
  if (rect) TraceOpen();  // not while its template is still being built
}

void PopUpProperties::OnDisable() {
  // An object switched off without a traced opening, such as one still being built, writes no
  // close entry.
  if (!tracedOpen_) return;
  tracedOpen_ = false;
  engine().Trace("popup", {{"name", gameObject().name}, {"open", false}});
}

void PopUpProperties::EndEvent() {
  CloseMe();
}

void PopUpProperties::CloseMe() {
  gameObject().SetActive(false);
}

void PopUpProperties::RegisterAnimationEvents(AnimationEventTable& table) {
  table.Add("EndEvent", [this] { EndEvent(); });
}

}  // namespace wrapple
