#pragma once

#include "engine/animation/animation_event_table.h"
#include "engine/localization/localize.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/text.h"

namespace wrapple {

// Lets an animation hide its own object when it is over.
class EndEvent : public Component, public AnimationEventReceiver {
 public:
  void EndEventDisableMe() { gameObject().SetActive(false); }
  void RegisterAnimationEvents(AnimationEventTable& table) override {
    table.Add("EndEventDisableMe", [this] { EndEventDisableMe(); });
  }
};

// Switches its object off a while after it was switched on: a message that shows and goes.
class HideAfterSeconds : public Component {
 public:
  double seconds = 2.5;
  void OnEnable() override { StartCoroutine(HideLater()); }

 private:
  Routine HideLater() {
    co_await WaitForSeconds(seconds);
    gameObject().SetActive(false);
  }
};

// A text shown through a translation term. Code that puts a number into the text sets the
// term on `localize` first, then edits `text`.
class TextNeedTranslate : public Component {
 public:
  Text* text = nullptr;
  Text* textMesh = nullptr;
  Text* textMeshNormal = nullptr;
  Localize* localize = nullptr;
};

// Marks the parent a template's translated texts belong to.
class TranslateParent : public Component {
 public:
  Transform* parent = nullptr;
};

// Marks the tutorial pointer of a level.
class TutorialControl : public Component {};

}  // namespace wrapple
