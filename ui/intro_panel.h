#pragma once

#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "ui/pop_up_properties.h"

namespace wrapple {

class Engine;

// The popup the game shows before a few chosen levels. Its template's animation plays the voice
// clips one after another and, at its end, starts a short wait after which the popup closes and
// the game's own music comes back.
class IntroPanel : public PopUpProperties {
 public:
  // Seconds of game time between the animation's closing cue and the popup closing.
  static constexpr double kCloseDelay = 5.0;

  // The voice clips, in the order the animation asks for them.
  std::vector<AudioClipPtr> soundIntro;

  IntroPanel() { scale = {1.005f, 1.005f}; }

  // Animation events: the next voice clip; the start of the wait before closing.
  void EventPlaySound();
  void EventIntroPanel();
  // Back to the game's music at full volume, then closed.
  virtual void CloseMeButPlayMusic();

  void Update() override;
  void OnDisable() override;
  void RegisterAnimationEvents(AnimationEventTable& table) override;

 private:
  int currentSound = 0;
  // Game time at which the popup closes, once the animation has given its cue.
  std::optional<double> closeAt_;
};

// The three intro templates, "IntroPanel_0" to "IntroPanel_2".
void RegisterIntroTemplates(Engine& engine);

}  // namespace wrapple
