#pragma once

#include <string>

namespace wrapple {

class Engine;
class GameObject;

// Lets engine.Instantiate("AllLevel/level<N>") build content/AllLevel/level<N>.tmj. Maps are
// read and checked once per run; a refused map logs its error on every load and builds nothing.
void RegisterLevelTemplates(Engine& engine);

// Whether engine.Instantiate(path) would build a level: the map exists, reads and passes its
// check. Logs nothing.
bool LevelTemplateBuilds(Engine& engine, const std::string& path);

// Makes a freshly built level map a level: its LevelManager with the map's tuning values and
// parts, and the lists filled from its objects.
void AttachLevelManager(GameObject& root);

// Registers the level maps as templates "AllLevel/level<N>", each becoming a level.
void RegisterLevels(Engine& engine);

}  // namespace wrapple
