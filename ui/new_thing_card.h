#pragma once

#include <string>
#include <vector>

#include "ui/pop_up_properties.h"

namespace wrapple {

class Engine;
class Image;
class TextNeedTranslate;

// One picture and two lines for a kind of goal or hazard the player meets for the first time:
// what it is and what to do about it. A level that brings several new kinds shows them one
// card after another; each kind is remembered as seen when its card shows.
class NewThingCard : public PopUpProperties {
 public:
  struct Kind {
    const char* name;     // as the level names it: a goal class or an obstacle kind
    const char* picture;  // content path
  };
  // Every kind a card introduces, goals first.
  static const std::vector<Kind>& Kinds();
  // Of `kinds`, those the saved progress has not seen yet and a card knows, in order.
  static std::vector<std::string> NotSeen(const std::vector<std::string>& kinds);

  Image* picture = nullptr;
  TextNeedTranslate* title = nullptr;
  TextNeedTranslate* body = nullptr;

  // Opens on the first of `kinds` (none: stays closed).
  void Show(std::vector<std::string> kinds);
  // The next card, or the level once there is none.
  void BtnCardOk();

 private:
  void ShowFirst();
  std::vector<std::string> queue_;
};

// Builds the "NewThingCard_0" template.
void RegisterNewThingCardTemplate(Engine& engine);

}  // namespace wrapple
