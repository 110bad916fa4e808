#include "ui/menu_screen.h"

#include <vector>

#include "engine/engine.h"
#include "engine/localization/localize.h"
#include "engine/ui/shadow.h"
#include "ui/bouder_more_game.h"
#include "ui/debug_search_template.h"
#include "ui/menu_controller.h"
#include "ui/more_game_template.h"
#include "ui/small_components.h"
#include "ui/ui_builder.h"

namespace wrapple {

namespace {

constexpr Color kCaption{1, 1, 1, 1};
constexpr Color kCaptionShadow{0.05f, 0.2f, 0.45f, 0.55f};
constexpr Color kBadgeText{0.1f, 0.28f, 0.6f, 1};

void Shadowed(Text* text, Color color, Vector2 distance) {
  auto* shadow = text->gameObject().AddComponent<Shadow>();
  shadow->effectColor = color;
  shadow->effectDistance = distance;
}

// A round picture button with its translated name underneath.
GameObject* AddRoundButton(Engine& e, Transform& parent, const char* name, const char* sprite,
                           const char* captionTerm, float x, const char* operation,
                           std::function<void()> handler) {
  Button* button = ui::AddButton(e, parent, name, sprite, "", {0.5f, 0.0f}, {200, 200}, {x, 390},
                                 operation, std::move(handler));
  // Wider than the button spacing: the longest names ("Quitar anuncios") stay on one line,
  // in the smallest window too.
  Text* caption = ui::AddText(e, button->transform(), "Caption", captionTerm, 42, kCaption,
                              {0.5f, 0.0f}, {400, 70}, {0, -45});
  Shadowed(caption, kCaptionShadow, {2, -3});
  return &button->gameObject();
}

TextNeedTranslate* AddProgressLabel(Engine& e, Transform& parent) {
  Image* badge =
      ui::AddImage(e, parent, "LevelBadge", "art/ui/level_badge.svg", {0.5f, 0.5f}, {600, 130});
  badge->raycastTarget = false;
  Text* label = ui::AddText(e, badge->transform(), "TxtLevel", "level xx", 64, kBadgeText,
                            {0.5f, 0.5f}, {460, 110}, {30, 6});
  auto* translated = label->gameObject().AddComponent<TextNeedTranslate>();
  translated->text = label;
  translated->localize = label->gameObject().GetComponent<Localize>();
  return translated;
}

}  // namespace

MenuController& BuildMenuScreen(Engine& engine, Transform& canvas) {
  auto& menu = *engine.CreateGameObject("MenuController")->AddComponent<MenuController>();
  MenuController* m = &menu;

  GameObject* screen = engine.CreateGameObject("UI_Menu", &canvas);
  ui::Stretch(*screen);
  screen->AddComponent<Image>()->sprite = "art/ui/menu_bg.svg";
  Transform& at = screen->transform();

  ui::AddGameTitle(engine, at, {0.5f, 0.82f});
  // The hidden unlock: an invisible control over the sun in the corner, out of a player's way.
  Button* hack = ui::AddButton(engine, at, "BtnHack", "", "", {1.0f, 1.0f}, {260, 260},
                               {-150, -190}, "BtnHack", [m] { m->BtnHack(); });
  hack->gameObject().GetComponent<Image>()->color = {1, 1, 1, 0};

  ui::AddImage(engine, at, "Hero", "art/ui/loading_arm.svg", {0.5f, 0.645f}, {520, 520})
      ->raycastTarget = false;
  menu.levelText = AddProgressLabel(engine, at);
  // Beside the hero, in the sky's free corner; shown when the menu has a game to offer.
  menu.moreGameObj =
      ui::AddMoreGameCell(engine, at, "MoreGameObj", {0, 0.645f}, {135, 0}, "BtnMoreGame");
  menu.moreGameObj->gameObject().SetActive(false);

  Button* play =
      ui::AddButton(engine, at, "BtnTaptoplay", "art/ui/button_play.svg", "", {0.5f, 0.385f},
                    {640, 200}, {}, "BtnTaptoplay", [m] { m->BtnTaptoplay(); });
  Text* playCaption = ui::AddText(engine, play->transform(), "Caption", "play", 84, kCaption,
                                  {0.5f, 0.5f}, {440, 180}, {50, 12});
  Shadowed(playCaption, {0, 0, 0, 0.35f}, {3, -4});

  AddRoundButton(engine, at, "BtnSelectMap", "art/ui/button_levels.svg", "levels", -300,
                 "ActiveSelectMap", [m] { m->ActiveSelectMap(); });
  AddRoundButton(engine, at, "BtnSetting", "art/ui/button_settings.svg", "settings", 0,
                 "BtnSetting", [m] { m->BtnSetting(); });
  menu.btnRemoveAds = AddRoundButton(engine, at, "BtnRemoveAds", "art/ui/button_noads.svg",
                                     "removeads", 300, "BtnRemoveAds", [m] { m->BtnRemoveAds(); });
  // The controls no menu code switches: hiding and showing them again restores the menu.
  std::vector<GameObject*> recorded;
  for (const char* name : {"Title", "LevelBadge", "BtnTaptoplay", "BtnSelectMap", "BtnSetting"})
    if (Transform* object = at.Find(name)) recorded.push_back(&object->gameObject());
  AddDebugSearch(engine, canvas, std::move(recorded));

  GameObject* popups = engine.CreateGameObject("PopUps", &canvas);
  ui::Stretch(*popups);
  menu.parentPopUp = &popups->transform();
  return menu;
}

}  // namespace wrapple
