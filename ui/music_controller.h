#pragma once

#include "engine/object.h"

namespace wrapple {

// The game's music and sound player, living across scenes.
// Only the entry points that the start-up flow calls exist so far; no scene creates one yet,
// so these calls find no instance and nothing plays.
class MusicController : public Component {
 public:
  static Ref<MusicController> instance;

  void PlaySoundBG(bool play, int index);
};

}  // namespace wrapple
