#include "game/level_template.h"

#include "engine/engine.h"
#include "engine/render/line_renderer.h"
#include "game/level_builder.h"
#include "game/level_manager.h"
#include "game/map_properties.h"
#include "game/obstacle_attach.h"

namespace wrapple {

void AttachLevelManager(GameObject& root) {
  auto* level = root.AddComponent<LevelManager>();
  if (auto* tuning = root.GetComponent<MapProperties>()) {
    struct IntField {
      const char* name;
      int LevelManager::*field;
    };
    for (const IntField& f :
         {IntField{"indexSoundFinishToLose", &LevelManager::indexSoundFinishToLose},
          IntField{"indexSoundFinishToLose2", &LevelManager::indexSoundFinishToLose2},
          IntField{"indexSoundPopupLose", &LevelManager::indexSoundPopupLose},
          IntField{"indexSoundBtnLoseDisplay", &LevelManager::indexSoundBtnLoseDisplay},
          IntField{"indexSoundFinishToWin", &LevelManager::indexSoundFinishToWin},
          IntField{"indexSoundPopupWin", &LevelManager::indexSoundPopupWin},
          IntField{"indexSoundBtnWinDisplay", &LevelManager::indexSoundBtnWinDisplay}})
      level->*(f.field) = tuning->GetInt(f.name, level->*(f.field));
    level->maxZoomLose = tuning->GetFloat("maxZoomLose", level->maxZoomLose);
    level->maxZoomWin = tuning->GetFloat("maxZoomWin", level->maxZoomWin);
    level->speedZoom = tuning->GetFloat("speedZoom", level->speedZoom);
    level->speedMoveCam = tuning->GetFloat("speedMoveCam", level->speedMoveCam);
  }
  auto part = [&](const char* name) -> GameObject* {
    Transform* t = root.transform().Find(name);
    return t ? &t->gameObject() : nullptr;
  };
  auto transformOf = [&](const char* name) -> Transform* {
    GameObject* o = part(name);
    return o ? &o->transform() : nullptr;
  };
  level->boxlose = part("boxlose");
  level->boxnormal = part("boxnormal");
  level->boxWin = part("boxWin");
  level->tut = part("tut");
  if (GameObject* hint = part("hint")) level->hint = hint->GetComponent<LineRenderer>();
  level->pointStart = transformOf("pointStart");
  level->centerWinZoom = transformOf("centerWinZoom");
  level->centerLoseZoom = transformOf("centerLoseZoom");
  level->centerLoseZoom2 = transformOf("centerLoseZoom2");
  level->LoadAllHint();
}

void RegisterLevels(Engine& engine) {
  RegisterLevelTemplates(engine);
  RegisterObstacles(engine);  // before the level manager, which collects them
  AddLevelBuildStep(engine, AttachLevelManager);
}

}  // namespace wrapple
