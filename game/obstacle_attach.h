#pragma once

namespace wrapple {

class Engine;
class GameObject;

// Gives a freshly built level's deadly objects, shooters and crates their obstacle components,
// set from each object's map properties. Runs as a level build step, before the level manager
// collects them.
void AttachObstacles(GameObject& levelRoot);

// Adds AttachObstacles to the steps run after every level build.
void RegisterObstacles(Engine& engine);

}  // namespace wrapple
