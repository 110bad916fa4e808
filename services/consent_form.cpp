/*
 * Builds the consent form in code and reports one answer. Open lays out a canvas, a shade that
 * fills it and a card with two texts and two buttons; both buttons lead to Answer, which closes
 * the form and then runs the callback given to Open. The handle to the root doubles as the open
 * state, so clearing it in Close is what makes later presses count for nothing.
 */
#include "services/consent_form.h"

#include <utility>

#include "engine/engine.h"
#include "engine/localization/localize.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"

namespace wrapple {

namespace {

// Above the ad overlay: the form is the one thing the player can answer until it is answered.
constexpr int kFormOrder = 1100;
constexpr Color kInk{0.3f, 0.2f, 0.12f, 1};
constexpr Color kTitleInk{0.55f, 0.3f, 0.05f, 1};

GameObject& Place(Engine& e, Transform& parent, const char* name, Vector2 anchor, Vector2 size,
                  Vector2 offset = {}) {
  GameObject* o = e.CreateGameObject(name, &parent);
  RectTransform& r = RectTransform::Of(*o);
  r.anchorMin = r.anchorMax = anchor;
  r.sizeDelta = size;
  r.SetAnchoredPosition(offset);
  return *o;
}

// Takes a localization term, not the words themselves: the Localize component supplies the text.
Text& AddLine(Engine& e, Transform& parent, const char* name, const char* term, int size,
              Color color, Vector2 anchor, Vector2 box, Vector2 offset = {}) {
  GameObject& o = Place(e, parent, name, anchor, box, offset);
  auto* text = o.AddComponent<Text>();
  text->fontSize = size;
  text->color = color;
  text->raycastTarget = false;
  // Made outside a scene build: the text shows as soon as its term is set.
  o.AddComponent<Localize>()->SetTerm(term);
  return *text;
}

void AddAnswer(Engine& e, Transform& card, const char* name, const char* sprite, const char* term,
               float fromBottom, std::function<void()> handler) {
  // `fromBottom` is measured from the card's bottom edge. With centred pivots the 140-tall buttons
  // at 330 and 160 cover 260 to 400 and 90 to 230, which leaves 30 units between them.
  GameObject& o = Place(e, card, name, {0.5f, 0}, {620, 140}, {0, fromBottom});
  o.AddComponent<Image>()->sprite = sprite;
  o.AddComponent<Button>()->Bind(name, std::move(handler));
  Text& caption = AddLine(e, o.transform(), "Caption", term, 54, {1, 1, 1, 1}, {0.5f, 0.5f},
                          {580, 140}, {0, 6});
  auto* shadow = caption.gameObject().AddComponent<Shadow>();
  shadow->effectColor = {0, 0, 0, 0.35f};
  shadow->effectDistance = {3, -4};
}

}  // namespace

void ConsentForm::Open(std::function<void(bool accepted)> answered) {
  // A form that is still open is replaced, and its callback is dropped without being run.
  Close();
  answered_ = std::move(answered);
  Engine& e = engine_;
  GameObject* root = e.CreateGameObject("ConsentForm");
  root->AddComponent<Canvas>()->sortingOrder = kFormOrder;
  RectTransform::Of(*root);
  e.DontDestroyOnLoad(root);
  root_ = root->ref();

  GameObject& shade = Place(e, root->transform(), "Shade", {0.5f, 0.5f}, {0, 0});
  RectTransform& cover = RectTransform::Of(shade);
  // Placed with zero size, then stretched from corner to corner, so the shade matches the canvas
  // at any size.
  cover.anchorMin = {0, 0};
  cover.anchorMax = {1, 1};
  auto* dim = shade.AddComponent<Image>();
  dim->color = {0.02f, 0.05f, 0.12f, 0.78f};
  dim->raycastTarget = true;  // every press stops here

  GameObject& card = Place(e, shade.transform(), "Card", {0.5f, 0.5f}, {900, 1160});
  card.AddComponent<Image>()->sprite = "art/ui/panel.svg";
  Transform& face = card.transform();
  // Heights from the bottom of the 1160-tall card, with centred pivots: the title covers 965 to
  // 1105, the body 461 to 931, and the upper button ends at 400. Longer texts or bigger boxes have
  // to fit these gaps.
  AddLine(e, face, "Title", "consent_title", 70, kTitleInk, {0.5f, 1}, {760, 140}, {0, -125});
  AddLine(e, face, "Body", "consent_body", 44, kInk, {0.5f, 0.6f}, {760, 470});
  AddAnswer(e, face, "BtnConsentAccept", "art/ui/button_green.svg", "consent_accept", 330,
            [this] { Answer(true); });
  AddAnswer(e, face, "BtnConsentDecline", "art/ui/button_grey.svg", "consent_decline", 160,
            [this] { Answer(false); });
}

void ConsentForm::Answer(bool accepted) {
  if (!isOpen()) return;  // a second press in the same frame
  // Moved to a local first, because the callback may call Open again and that assigns `answered_`.
  // The member is then emptied explicitly, since a moved-from function has no specified state.
  auto answered = std::move(answered_);
  answered_ = nullptr;
  Close();
  if (answered) answered(accepted);
}

// Does not run the callback: closing is not an answer. With no form open it changes nothing.
void ConsentForm::Close() {
  if (GameObject* root = root_.get()) {
    root->SetActive(false);  // gone for the pointer at once, not at the end of the frame
    engine_.Destroy(root);
  }
  root_.reset();
}

}  // namespace wrapple
