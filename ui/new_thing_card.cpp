/*
 * Introduces new goals and hazards one card at a time, using a single popup that is refilled for
 * each kind. NotSeen picks the kinds worth showing, Show stores them as a queue, and ShowFirst
 * takes one off the front, fills in the picture and texts and marks it as seen in the saved
 * progress. The OK button calls ShowFirst again until the queue is empty, which closes the popup.
 * The table in Kinds decides which names have a card at all.
 */
#include "ui/new_thing_card.h"

#include <algorithm>

#include "data/datacontroller.h"
#include "engine/engine.h"
#include "engine/localization/localize.h"
#include "engine/ui/image.h"
#include "ui/music_controller.h"
#include "ui/popup_templates.h"
#include "ui/small_components.h"
#include "ui/ui_builder.h"

namespace wrapple {

const std::vector<NewThingCard::Kind>& NewThingCard::Kinds() {
  static const std::vector<Kind> kinds = {
      {"WinObj", "art/level/star.svg"},         {"WinObj2", "art/level/gem.svg"},
      {"WinObj3", "art/level/fruit.svg"},       {"Normal", "art/level/spikes.svg"},
      {"TrapDisplay", "art/level/trap.svg"},    {"Move", "art/level/blade.svg"},
      {"MoveScaleBox", "art/level/slider.svg"}, {"ConLac", "art/level/pendulum.svg"},
      {"Shot", "art/level/cannon.svg"},         {"Laser", "art/level/laser.svg"},
  };
  return kinds;
}

namespace {

// Compares the text of the names and returns null for a kind without a card; NotSeen and ShowFirst
// both use that to filter.
const NewThingCard::Kind* Find(const std::string& name) {
  for (const NewThingCard::Kind& k : NewThingCard::Kinds())
    if (name == k.name) return &k;
  return nullptr;
}

SaveProgress* Progress() {
  Datacontroller* data = Datacontroller::instance.get();
  return data ? &data->saveProgress : nullptr;
}

}  // namespace

// A kind listed twice is kept once, at its first place: Laser, Move, Laser gives Laser, Move when
// neither has been seen. With no save data, nothing counts as seen.
std::vector<std::string> NewThingCard::NotSeen(const std::vector<std::string>& kinds) {
  std::vector<std::string> out;
  SaveProgress* progress = Progress();
  for (const std::string& kind : kinds)
    if (Find(kind) && !(progress && progress->Seen(kind)) &&
        std::find(out.begin(), out.end(), kind) == out.end())
      out.push_back(kind);
  return out;
}

void NewThingCard::Show(std::vector<std::string> kinds) {
  queue_ = std::move(kinds);
  ShowFirst();
}

void NewThingCard::ShowFirst() {
  while (!queue_.empty() && !Find(queue_.front())) queue_.erase(queue_.begin());
  if (queue_.empty()) {
    CloseMe();
    return;
  }
  // Copied because the erase on the next line destroys the front string, and the name is still
  // needed below.
  const std::string showing = queue_.front();
  queue_.erase(queue_.begin());
  // Find cannot return null here: the loop above has dropped every unknown name from the front.
  const Kind& kind = *Find(showing);
  if (picture) picture->sprite = kind.picture;
  // The kind's name is part of the localization term, so Laser needs newthing_Laser_title and
  // newthing_Laser_body. Renaming a kind means renaming its terms.
  if (title && title->localize) title->localize->SetTerm("newthing_" + showing + "_title");
  if (body && body->localize) body->localize->SetTerm("newthing_" + showing + "_body");
  // Seen as soon as it shows: quitting on the card does not bring it back.
  if (SaveProgress* progress = Progress()) progress->See(showing);
  OpenMe();
}

void NewThingCard::BtnCardOk() {
  if (MusicController* music = MusicController::instance.get()) music->SoundClickButton();
  ShowFirst();
}

namespace {

// Pairs a text with the Localize on the same object, so that ShowFirst can switch its term later.
TextNeedTranslate* Translated(Text* text) {
  auto* t = text->gameObject().AddComponent<TextNeedTranslate>();
  t->text = text;
  t->localize = text->gameObject().GetComponent<Localize>();
  return t;
}

GameObject* BuildCard(Engine& e, Transform* parent) {
  GameObject* root = e.CreateGameObject("NewThingCard_0", parent);
  auto* card = root->AddComponent<NewThingCard>();
  // The WinObj title, picture and body are only placeholders, since ShowFirst replaces them before
  // it opens the card.
  ui::BuildPopupFrame(e, parent, "NewThingCard_0", *card, "newthing_WinObj_title");
  Transform& face = *root->transform().Find("Card");
  card->title = Translated(face.Find("Title")->gameObject().GetComponent<Text>());
  card->picture = ui::AddImage(e, face, "Picture", "art/level/star.svg", {0.5f, 0.6f}, {340, 340});
  card->picture->raycastTarget = false;
  Text* body = ui::AddText(e, face, "Body", "newthing_WinObj_body", 52, {0.25f, 0.25f, 0.3f, 1},
                           {0.5f, 0.33f}, {760, 230});
  card->body = Translated(body);
  ui::AddButton(e, face, "BtnCardOk", "art/ui/button_green.svg", "ok", {0.5f, 0.0f}, {420, 150},
                {0, 150}, "BtnCardOk", [card] { card->BtnCardOk(); });
  return root;
}

}  // namespace

void RegisterNewThingCardTemplate(Engine& engine) {
  engine.resources().RegisterTemplate("NewThingCard_0", BuildCard);
}

}  // namespace wrapple
