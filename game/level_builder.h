#pragma once

#include <functional>

#include "game/level_map.h"
#include "game/level_map_check.h"

namespace wrapple {

class Engine;
class GameObject;
class Transform;

// Builds a level's object tree under `parent`: a root named after the map file with the parts
// "boxnormal", "boxlose", "boxWin", "hint", "tut" (when drawn), "pointStart", "centerWinZoom",
// "centerLoseZoom", "centerLoseZoom2" and the character. Logs the check's warnings; when the
// check refuses the map, logs its error and returns nullptr.
GameObject* BuildLevel(Engine& engine, const LevelMap& map, Transform* parent);

// The same for a map that CheckLevelMap has passed, without checking or logging again.
GameObject* BuildCheckedLevel(Engine& engine, const LevelMap& map, Transform* parent);

// Runs after each level built, before the level's components wake, so that other parts of the
// game can attach their components to the fresh tree.
void AddLevelBuildStep(Engine& engine, std::function<void(GameObject& root)> step);

}  // namespace wrapple
