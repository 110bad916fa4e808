#pragma once

namespace wrapple {

class Engine;

// Builds the game scene "Mode1": camera, backdrop, gameplay UI, popup parent, the loading
// screen back to the menu, the hit effect and the game controller.
void BuildGameScene(Engine& engine);

// Registers the result popup's template "ResultPanel_0".
void RegisterResultPanelTemplate(Engine& engine);

}  // namespace wrapple
