/*
 * Builds the rating popup: a heart, a line of text, five star buttons, a confirm button and a
 * close button. Each star is an empty picture with a lit one on top, and RatingManager switches
 * the lit ones to show the choice.
 */
#include <string>

#include "engine/engine.h"
#include "engine/ui/text.h"
#include "ui/popup_templates.h"
#include "ui/rating_manager.h"
#include "ui/ui_builder.h"

namespace wrapple {

namespace {

GameObject* BuildRatingPanel(Engine& e, Transform* parent) {
  GameObject* root = e.CreateGameObject("Ratingpanel_0", parent);
  auto* popup = root->AddComponent<RatingManager>();
  popup->Configure(e.config().Get("RatingManager"));
  ui::BuildPopupFrame(e, parent, "Ratingpanel_0", *popup, "rate");
  Transform& card = *root->transform().Find("Card");

  ui::AddImage(e, card, "Heart", "art/ui/rate_heart.svg", {0.5f, 0.63f}, {300, 260});
  ui::AddText(e, card, "Body", "rate_body", 50, {0.3f, 0.2f, 0.12f, 1}, {0.5f, 0.44f}, {760, 150});
  for (int i = 1; i <= 5; ++i) {
    // Centred on the third star: the first sits at 0.16 of the card's width, the third at 0.5 and
    // the fifth at 0.84. A step of 0.17 on the 900-unit card is 153 units, just over the star's
    // 140.
    Button* star = ui::AddButton(
        e, card, "Star_" + std::to_string(i), "art/ui/star_empty.svg", "",
        {0.5f + 0.17f * static_cast<float>(i - 3), 0.3f}, {140, 140}, {}, "BtnSlectStar",
        [popup, i] { popup->BtnSlectStar(i); }, std::to_string(i));
    Image* lit =
        ui::AddImage(e, star->transform(), "Lit", "art/ui/star_big.svg", {0.5f, 0.5f}, {140, 140});
    // Lets a press on a lit star through to the button beneath it.
    lit->raycastTarget = false;
    // Star i lands at index i - 1, the order DisplayStar counts on.
    popup->lstStar.push_back(&lit->gameObject());
  }
  ui::AddButton(e, card, "BtnConfirmRate", "art/ui/button_green.svg", "rate_confirm", {0.5f, 0.0f},
                {520, 150}, {0, 150}, "BtnConfirmRate", [popup] { popup->BtnConfirmRate(); });
  // Not now: the popup closes as any popup does, and is not offered again.
  ui::AddButton(e, card, "BtnCloseRating", "art/ui/close.svg", "", {1.0f, 1.0f}, {120, 120},
                {-40, -40}, "CloseMe", [popup] { popup->CloseMe(); });
  // Nothing is chosen yet, so this turns all the lit stars off.
  popup->DisplayStar();
  return root;
}

}  // namespace

void RegisterRatingTemplate(Engine& engine) {
  engine.resources().RegisterTemplate("Ratingpanel_0", BuildRatingPanel);
}

}  // namespace wrapple
