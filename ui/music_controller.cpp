#include "ui/music_controller.h"

namespace wrapple {

Ref<MusicController> MusicController::instance;

void MusicController::PlaySoundBG(bool /*play*/, int /*index*/) {}

}  // namespace wrapple
