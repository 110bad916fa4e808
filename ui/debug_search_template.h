#pragma once

#include <vector>

namespace wrapple {

class DoubleClickTest;
class Engine;
class GameObject;
class Transform;

// The developer's level search under `parent`: its two buttons (hidden until the saved switch
// lets the component show them) and its search box, hiding and showing `objUI`.
DoubleClickTest& AddDebugSearch(Engine& engine, Transform& parent, std::vector<GameObject*> objUI);

}  // namespace wrapple
