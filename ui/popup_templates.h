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

// A popup whose screen is not filled in yet: its title, a line saying so, and a close button.
template <class T>
void RegisterPlainPopup(Engine& engine, const std::string& path, const std::string& titleTerm) {
  engine.resources().RegisterTemplate(path, [path, titleTerm](Engine& e, Transform* parent) {
    GameObject* root = e.CreateGameObject(path, parent);
    auto* popup = root->AddComponent<T>();
    ui::BuildPopupFrame(e, parent, path, *popup, titleTerm);
    Transform& card = *root->transform().Find("Card");
    ui::AddText(e, card, "Body", "comingsoon", 52, {0.25f, 0.25f, 0.3f, 1}, {0.5f, 0.5f},
                {760, 400});
    ui::AddButton(e, card, "BtnClose", "art/ui/close.svg", "", {1.0f, 1.0f}, {120, 120}, {-40, -40},
                  "CloseMe", [popup] { popup->CloseMe(); });
    return root;
  });
}

}  // namespace wrapple
