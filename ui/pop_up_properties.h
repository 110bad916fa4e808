#pragma once

#include <string>

#include "engine/animation/animation_event_table.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"

namespace wrapple {

class Datacontroller;
class MusicController;

// Base of every popup: laid out over its parent when created, opened and closed by switching
// its object on and off.
class PopUpProperties : public Component, public AnimationEventReceiver {
 public:
  RectTransform* rect = nullptr;
  Datacontroller* dataController = nullptr;
  MusicController* soundController = nullptr;

  // Stretches a freshly created popup over its whole parent, centred, at `scale`.
  void SetRect();

  virtual void OpenMe();
  // The text names what to show; the base does not use it.
  virtual void OpenMe(const std::string& desText);
  // For the templates' animation events: closes the popup its own way.
  virtual void EndEvent();
  virtual void CloseMe();

  void RegisterAnimationEvents(AnimationEventTable& table) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // A laid-out popup is drawn a hair larger than its parent, so no seam shows at the edges.
  Vector2 scale{1.005f, 1.005f};

 private:
  // Writes the popup's opening to the trace once per time it is shown.
  void TraceOpen();
  bool tracedOpen_ = false;
};

}  // namespace wrapple
