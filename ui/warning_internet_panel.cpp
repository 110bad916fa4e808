#include "ui/warning_internet_panel.h"

#include "engine/engine.h"
#include "game/game_controller.h"
#include "game/level_manager.h"
#include "game/scenes.h"
#include "ui/music_controller.h"

namespace wrapple {

void WarningInterNetPanel::CloseMe() {
  PopUpProperties::CloseMe();
  if (MusicController* music = MusicController::instance.get()) music->SoundClickButton();
  // The game scene paused its pendulums when it opened this warning; let them swing again.
  if (engine().activeSceneName() == kGameScene)
    if (GameController* game = GameController::instance.get())
      if (game->_levelmanager) game->_levelmanager->AllObjectConLac(true);
}

}  // namespace wrapple
