#include "game/box_detected_wrap.h"

#include <memory>

#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "game/game_controller.h"

namespace wrapple {

void BoxDetectedWrap::SetOutline(int indexOutline) {
  outline = indexOutline;
  if (outlineLook) outlineLook->SetEnabled(indexOutline == 1);
  if (!mySprite) return;
  GameController* game = GameController::instance.get();
  if (!game || indexOutline < 0 || indexOutline >= static_cast<int>(game->mats.size())) return;
  // The controller shares its materials read-only; the sprite gets its own copy.
  if (const Material* look = game->mats[indexOutline])
    mySprite->material = std::make_shared<Material>(*look);
}

}  // namespace wrapple
