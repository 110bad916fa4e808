#pragma once

#include <string>

#include "engine/engine.h"
#include "ui/pop_up_properties.h"
#include "ui/ui_builder.h"

namespace wrapple {

// Registers the popup templates the scene controllers open by path.
void RegisterPopupTemplates(Engine& engine);

namespace ui {
// A popup's frame: a full-screen shade that blocks what is behind, and a card in the middle
// with a title. `popup` is the popup component, already added to the returned root.
GameObject* BuildPopupFrame(Engine& engine, Transform* parent, const std::string& name,
                            PopUpProperties& popup, const std::string& titleTerm);
}  // namespace ui

}  // namespace wrapple
