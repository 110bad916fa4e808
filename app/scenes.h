#pragma once

#include <string>

#include "data/scene_names.h"
#include "engine/math.h"

namespace wrapple {

class Engine;
class Transform;

// Registers every scene of the game with the engine.
void RegisterScenes(Engine& engine);

// A full-screen loading screen towards `target`, as each scene that leads elsewhere holds.
class LoadingPanel;
LoadingPanel* BuildLoadingPanel(Engine& engine, Transform* parent, const std::string& target);

// Every scene looks through a main camera tagged "MainCamera", even one that shows only its UI.
void BuildMainCamera(Engine& engine);

// The objects that live for the whole run: the data singleton and the sound player.
void BuildLongLivedObjects(Engine& engine);
// Starts a run straight in `scene`, skipping the start-up scene and its loading screen.
void OpenSceneDirectly(Engine& engine, const std::string& scene);

// Resets the values that live for one run of the process (a fresh launch).
void ResetProcessStatics();

}  // namespace wrapple
