#include "ui/pop_up_properties.h"

#include "data/datacontroller.h"
#include "ui/music_controller.h"

namespace wrapple {

void PopUpProperties::SetRect() {
  if (!rect) rect = &RectTransform::Of(gameObject());
  rect->transform().localScale = {scale.x, scale.y, 0};
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
  rect->anchorMax = {1, 1};
  rect->anchorMin = {0, 0};
  rect->pivot = {0.5f, 0.5f};
  rect->transform().localPosition = {0, 0, 0};
  dataController = Datacontroller::instance.get();
  soundController = MusicController::instance.get();
}

void PopUpProperties::OpenMe() {
  gameObject().SetActive(true);
}

void PopUpProperties::OpenMe(const std::string& /*desText*/) {
  OpenMe();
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
