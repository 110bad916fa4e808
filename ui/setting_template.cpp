#include <string>

#include "engine/engine.h"
#include "engine/ui/text.h"
#include "ui/popup_templates.h"
#include "ui/setting_popup.h"
#include "ui/ui_builder.h"

namespace wrapple {

namespace {

const Color kInk{0.3f, 0.2f, 0.12f, 1};

// The settings face is taller than the other popups' cards: five rows above the channel
// button. Rows are placed by their centre's distance from the card's top edge.
constexpr float kCardHeight = 1240;
constexpr float kRowStep = 137.5f;
constexpr float kFirstRow = 319;
float RowAt(int index) {
  return 1 - (kFirstRow + kRowStep * static_cast<float>(index)) / kCardHeight;
}

struct SwitchLooks {
  GameObject* on;
  GameObject* off;
};

// A row of the settings face: its icon and name on the left, a control on the right.
Text* AddRowHead(Engine& e, Transform& card, float y, const std::string& icon,
                 const std::string& term) {
  ui::AddImage(e, card, "Icon_" + term, icon, {0.15f, y}, {116, 116});
  // Ends before the row's control, which starts at the card's 57 %.
  Text* name = ui::AddText(e, card, "Name_" + term, term, 50, kInk, {0.40f, y}, {290, 110});
  name->alignment = TextAnchor::MiddleLeft;
  ui::AddImage(e, card, "Divider_" + term, "", {0.5f, y - 68.2f / kCardHeight}, {760, 4})->color = {
      0.93f, 0.82f, 0.6f, 1};
  return name;
}

// A switch with its on and off looks over one transparent hit area.
SwitchLooks AddSwitchRow(Engine& e, Transform& card, float y, const std::string& icon,
                         const std::string& term, const std::string& operation,
                         std::function<void()> handler) {
  AddRowHead(e, card, y, icon, term);
  Button* button = ui::AddButton(e, card, operation, "", "", {0.77f, y}, {240, 120}, {}, operation,
                                 std::move(handler));
  button->gameObject().GetComponent<Image>()->color = {1, 1, 1, 0};
  auto look = [&](const char* name, const char* sprite) {
    Image* image = ui::AddImage(e, button->transform(), name, sprite, {0.5f, 0.5f}, {240, 120});
    image->raycastTarget = false;
    return &image->gameObject();
  };
  return {look("On", "art/ui/toggle_on.svg"), look("Off", "art/ui/toggle_off.svg")};
}

// The list of language icons over the settings face, with its marker, confirm and close.
void BuildLanguagePanel(Engine& e, GameObject& root, SettingPopUp& popup) {
  GameObject* panel = e.CreateGameObject("MultiLanguagePanel", &root.transform());
  ui::Stretch(*panel);
  panel->AddComponent<Image>()->color = {0.02f, 0.05f, 0.15f, 0.45f};
  Transform& card =
      ui::AddImage(e, panel->transform(), "Card", "art/ui/panel.svg", {0.5f, 0.5f}, {900, 1100})
          ->transform();
  ui::AddText(e, card, "Title", "language", 72, {0.55f, 0.3f, 0.05f, 1}, {0.5f, 1.0f}, {760, 140},
              {0, -125});
  const int count = static_cast<int>(popup.languageName.size());
  // Rows of three, the block centred between the title and the confirm button.
  const float top = 0.56f + 0.125f * static_cast<float>((count - 1) / 3);
  for (int i = 0; i < count; ++i) {
    Vector2 at{0.2f + 0.3f * static_cast<float>(i % 3), top - 0.25f * static_cast<float>(i / 3)};
    Button* entry = ui::AddButton(
        e, card, "Language_" + std::to_string(i), popup.laguageS[i], "", at, {224, 166}, {},
        "ClickLanguage", [&popup, i] { popup.ClickLanguage(i); }, std::to_string(i));
    popup.languageIcon.push_back(entry->gameObject().GetComponent<Image>());
    ui::AddText(e, entry->transform(), "Name", "", 42, kInk, {0.5f, 0.0f}, {280, 60}, {0, -50})
        ->text = popup.ShownName(popup.languageName[i]);
  }
  if (count > 0) {
    Image* marker = ui::AddImage(e, popup.languageIcon[0]->transform(), "LanguageSelect",
                                 "art/ui/language_select.svg", {0.5f, 0.5f}, {280, 224});
    marker->raycastTarget = false;
    popup.languageSelect = &marker->gameObject();
  }
  ui::AddButton(e, card, "BtnConfirmLanguage", "art/ui/button_green.svg", "confirm", {0.5f, 0.0f},
                {520, 150}, {0, 150}, "SelectLanguageBtn", [&popup] { popup.SelectLanguageBtn(); });
  ui::AddButton(e, card, "BtnCloseMultiLanguage", "art/ui/close.svg", "", {1.0f, 1.0f}, {120, 120},
                {-40, -40}, "BtnCloseMultiLanguage", [&popup] { popup.BtnCloseMultiLanguage(); });
  panel->SetActive(false);
  popup.multiLanguagePanel = panel;
}

GameObject* BuildSettingPopUp(Engine& e, Transform* parent) {
  GameObject* root = e.CreateGameObject("SettingPopUp_0", parent);
  auto* popup = root->AddComponent<SettingPopUp>();
  popup->Configure(e.config().Get("SettingPopUp"));
  ui::BuildPopupFrame(e, parent, "SettingPopUp_0", *popup, "settings");
  Transform& card = *root->transform().Find("Card");
  RectTransform::Of(card.gameObject()).sizeDelta.y = kCardHeight;

  SwitchLooks music = AddSwitchRow(e, card, RowAt(0), "art/ui/icon_music.svg", "music", "BtnMusic",
                                   [popup] { popup->BtnMusic(); });
  SwitchLooks sound = AddSwitchRow(e, card, RowAt(1), "art/ui/icon_sound.svg", "sound", "BtnSound",
                                   [popup] { popup->BtnSound(); });
  SwitchLooks vibra = AddSwitchRow(e, card, RowAt(2), "art/ui/icon_vibra.svg", "vibration",
                                   "BtnVibra", [popup] { popup->BtnVibra(); });
  popup->onMusic = music.on;
  popup->offMusic = music.off;
  popup->onSound = sound.on;
  popup->offSound = sound.off;
  popup->onVibra = vibra.on;
  popup->offVibra = vibra.off;

  const float languageRow = RowAt(3);
  AddRowHead(e, card, languageRow, "art/ui/icon_language.svg", "language");
  // Right-aligned with the switches, leaving the row's name room in every language.
  Button* pick = ui::AddButton(e, card, "BtnShowMultiLanguage", "art/ui/button_blue.svg", "",
                               {0.737f, languageRow}, {300, 124}, {}, "BtnShowMultiLanguage",
                               [popup] { popup->BtnShowMultiLanguage(); });
  popup->languageImg =
      ui::AddImage(e, pick->transform(), "LanguageImg", "", {0.0f, 0.5f}, {64, 48}, {44, 6});
  popup->languageImg->raycastTarget = false;
  // The name in its own language, large enough to read beside the flag.
  popup->label = ui::AddText(e, pick->transform(), "Label", "", 38, {1, 1, 1, 1}, {0.62f, 0.5f},
                             {214, 100}, {0, 6});

  // The consent form again. Its name may take two lines where the language's words are long.
  const float adChoicesRow = RowAt(4);
  AddRowHead(e, card, adChoicesRow, "art/ui/icon_adchoices.svg", "adchoices")->fontSize = 44;
  Button* adChoices = ui::AddButton(e, card, "BtnAdChoices", "art/ui/button_blue.svg",
                                    "adchoices_change", {0.78f, adChoicesRow}, {220, 124}, {},
                                    "BtnAdChoices", [popup] { popup->BtnAdChoices(); });
  adChoices->transform().Find("Caption")->gameObject().GetComponent<Text>()->fontSize = 40;

  Button* video =
      ui::AddButton(e, card, "BtnYoutube", "art/ui/button_red.svg", "youtube", {0.5f, 0.0f},
                    {620, 150}, {0, 150}, "BtnYoutube", [popup] { popup->BtnYoutube(); });
  ui::AddImage(e, video->transform(), "Icon", "art/ui/icon_video.svg", {0.0f, 0.5f}, {92, 70},
               {84, 6})
      ->raycastTarget = false;
  // The caption keeps to the right of the icon.
  GameObject& caption = video->transform().Find("Caption")->gameObject();
  caption.GetComponent<Text>()->fontSize = 50;
  RectTransform::Of(caption).sizeDelta = {460, 150};
  RectTransform::Of(caption).SetAnchoredPosition({60, 6});

  ui::AddButton(e, card, "BtnClose", "art/ui/close.svg", "", {1.0f, 1.0f}, {120, 120}, {-40, -40},
                "CloseMe", [popup] { popup->CloseMe(); });
  BuildLanguagePanel(e, *root, *popup);
  return root;
}

}  // namespace

void RegisterSettingTemplate(Engine& engine) {
  engine.resources().RegisterTemplate("SettingPopUp_0", BuildSettingPopUp);
}

}  // namespace wrapple
