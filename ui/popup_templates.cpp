/*
 * Builds the frame shared by the popups and registers the popup templates with the engine's
 * resources. A template's builder creates the root, adds the popup component, calls
 * BuildPopupFrame and then puts its own content on the card. Registration only stores the builder
 * under its name.
 */
#include "ui/popup_templates.h"

#include "engine/engine.h"
#include "ui/later_popups.h"
#include "ui/new_thing_card.h"
#include "ui/pause_panel.h"
#include "ui/ui_builder.h"
#include "ui/warning_internet_panel.h"

namespace wrapple {

namespace ui {

// The component must already sit on the root, because the root is taken from it. Builders look up
// the child by the name Card afterwards, so that name must not change.
GameObject* BuildPopupFrame(Engine& engine, Transform* parent, const std::string& name,
                            PopUpProperties& popup, const std::string& titleTerm) {
  GameObject& root = popup.gameObject();
  root.name = name;
  // False keeps the local placement instead of preserving the world position under the new parent.
  if (parent) root.transform().SetParent(parent, false);
  Stretch(root);
  auto* shade = root.AddComponent<Image>();
  shade->color = {0.02f, 0.08f, 0.2f, 0.6f};
  Image* card =
      AddImage(engine, root.transform(), "Card", "art/ui/panel.svg", {0.5f, 0.5f}, {900, 1100});
  // Anchored to the card's top edge and moved 125 units down, so the title keeps its distance from
  // the top if the card's height changes.
  AddText(engine, card->transform(), "Title", titleTerm, 72, {0.55f, 0.3f, 0.05f, 1}, {0.5f, 1.0f},
          {760, 140}, {0, -125});
  return &root;
}

}  // namespace ui

namespace {

void RegisterWarningInternet(Engine& engine) {
  engine.resources().RegisterTemplate("WarningInterNetPanel_0", [](Engine& e, Transform* parent) {
    GameObject* root = e.CreateGameObject("WarningInterNetPanel_0", parent);
    auto* popup = root->AddComponent<WarningInterNetPanel>();
    ui::BuildPopupFrame(e, parent, "WarningInterNetPanel_0", *popup, "nointernet_title");
    Transform& card = *root->transform().Find("Card");
    ui::AddImage(e, card, "Icon", "art/ui/no_internet.svg", {0.5f, 0.62f}, {300, 300});
    ui::AddText(e, card, "Body", "nointernet_body", 50, {0.25f, 0.25f, 0.3f, 1}, {0.5f, 0.36f},
                {760, 200});
    ui::AddButton(e, card, "BtnClose", "art/ui/button_blue.svg", "ok", {0.5f, 0.0f}, {420, 150},
                  {0, 150}, "CloseMe", [popup] { popup->CloseMe(); });
    return root;
  });
}

}  // namespace

// A popup has to be registered here before a scene controller can open it by its path.
void RegisterPopupTemplates(Engine& engine) {
  RegisterWarningInternet(engine);
  RegisterSelectLevelTemplate(engine);
  RegisterSettingTemplate(engine);
  RegisterRatingTemplate(engine);
  RegisterIntroTemplates(engine);
  RegisterShopTemplate(engine);
  RegisterRemoveAdsTemplate(engine);
  RegisterPauseTemplate(engine);
  RegisterNewThingCardTemplate(engine);
}

}  // namespace wrapple
