/*
 * Closes the no-network warning through the base class first, then plays the click and tells the
 * scene's controller, if they exist.
 */
#include "ui/warning_internet_panel.h"

#include "engine/engine.h"
#include "ui/music_controller.h"
#include "ui/ui_properties.h"

namespace wrapple {

void WarningInterNetPanel::CloseMe() {
  PopUpProperties::CloseMe();
  if (MusicController* music = MusicController::instance.get()) music->SoundClickButton();
  if (UIProperties* scene = UIProperties::OfScene(engine())) scene->OnWarningInternetClosed();
}

}  // namespace wrapple
