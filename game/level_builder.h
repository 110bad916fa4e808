#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/level_map.h"

namespace wrapple {

class Engine;
class GameObject;
class Transform;

// What a level's content says beyond its file being a well-formed map. Every line starts with
// the map's file name.
struct LevelCheck {
  std::string error;  // empty when the level can be built
  std::vector<std::string> warnings;
};

// Checks the layers, classes and properties of a map against what the game reads.
LevelCheck CheckLevelMap(const LevelMap& map);

// Builds a level's object tree under `parent`: a root named after the map file with the parts
// "boxnormal", "boxlose", "boxWin", "hint", "tut" (when drawn), "pointStart", "centerWinZoom",
// "centerLoseZoom", "centerLoseZoom2" and the character. Logs the check's warnings; when the
// check refuses the map, logs its error and returns nullptr.
GameObject* BuildLevel(Engine& engine, const LevelMap& map, Transform* parent);

// Lets engine.Instantiate("AllLevel/level<N>") build content/AllLevel/level<N>.tmj. Maps are
// read and checked once per run; a refused map logs its error on every load and builds nothing.
void RegisterLevelTemplates(Engine& engine);

// Runs after each level built by the template loader, before the level's components wake, so
// that other parts of the game can attach their components to the fresh tree.
void AddLevelBuildStep(Engine& engine, std::function<void(GameObject& root)> step);

}  // namespace wrapple
