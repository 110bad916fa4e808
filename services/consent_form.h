#pragma once

#include <functional>

#include "engine/ref.h"

namespace wrapple {

class Engine;
class GameObject;

// The consent form as the player sees it: a short text and two buttons, "BtnConsentAccept" and
// "BtnConsentDecline", on a card above everything else on screen (ads included), in the
// game's language. It takes every press while it is open, so the game beneath cannot be played
// around it.
class ConsentForm {
 public:
  explicit ConsentForm(Engine& engine) : engine_(engine) {}
  ConsentForm(const ConsentForm&) = delete;
  ConsentForm& operator=(const ConsentForm&) = delete;

  // Shows the form; `answered(true)` when the player accepts, `answered(false)` on decline.
  // The form is gone by the time `answered` runs.
  void Open(std::function<void(bool accepted)> answered);
  void Close();
  bool isOpen() const { return root_.get() != nullptr; }

 private:
  void Answer(bool accepted);

  Engine& engine_;
  Ref<GameObject> root_;
  std::function<void(bool)> answered_;
};

}  // namespace wrapple
