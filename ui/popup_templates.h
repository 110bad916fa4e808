#pragma once

#include <string>

namespace wrapple {

class Engine;
class GameObject;
class PopUpProperties;
class Transform;

// Registers the popup templates the scene controllers open by path.
void RegisterPopupTemplates(Engine& engine);

namespace ui {
// A popup's frame: a full-screen shade that blocks what is behind, and a card in the middle
// with a title. `popup` is the popup component, already added to the returned root.
GameObject* BuildPopupFrame(Engine& engine, Transform* parent, const std::string& name,
                            PopUpProperties& popup, const std::string& titleTerm);
}  // namespace ui

}  // namespace wrapple
