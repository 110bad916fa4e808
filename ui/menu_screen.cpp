#include "ui/menu_screen.h"

#include <cmath>
#include <vector>

#include "engine/ad_service.h"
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

// The medium rectangle sits at the middle of the menu; nothing of the menu goes within this
// much of it. Above it the title and the hero share what the screen's height leaves; below it
// the progress label and Play; the round buttons stay clear of the banner at the foot.
constexpr float kAdClearance = 10;
constexpr float kHoleHalf = AdSlots::kMRecSize.y * 0.5f + kAdClearance;
constexpr Vector2 kBadgeSize{600, 130};
constexpr Vector2 kPlaySize{640, 200};
constexpr float kRoundButtonsY = 340;  // centre, from the foot
constexpr float kTitleFromTop = 330;   // centre
constexpr float kTitleHalf = 110;
// The sun in the top right corner, clear of the title; the hidden unlock lies over it.
constexpr Vector2 kSunSize{240, 240};
constexpr Vector2 kSunAt{-135, -140};

// The menu breathes: the clouds drift across the sky and the sun slowly swells and settles.
class MenuBreath : public Component {
 public:
  struct Cloud {
    RectTransform* rect;
    float speed;  // design units per second, to the right
  };
  std::vector<Cloud> clouds;
  RectTransform* sun = nullptr;
  float sunPeriod = 3.2f;  // seconds of one breath

  void Update() override {
    float dt = static_cast<float>(engine().time().deltaTime);
    time_ = std::fmod(time_ + dt, sunPeriod);
    if (sun) {
      float s = 1 + 0.05f * std::sin(2 * kPi * time_ / sunPeriod);
      sun->transform().SetLocalScale({s, s, 1});
    }
    float width = RectTransform::Of(gameObject()).rect().width;
    for (Cloud& c : clouds) {
      Vector2 at = c.rect->anchoredPosition();
      float half = c.rect->sizeDelta.x * 0.5f;
      at.x += c.speed * dt;
      if (at.x - half > width) at.x = -half;  // out on the right, back in from the left
      c.rect->SetAnchoredPosition(at);
    }
  }

 private:
  float time_ = 0;
};

// The sky's pictures that move, behind everything else of the menu.
void AddSky(Engine& e, Transform& screen) {
  auto* breath = screen.gameObject().AddComponent<MenuBreath>();
  struct CloudAt {
    float x, y;  // the cloud's centre: x from the left, y as a share of the height
    Vector2 size;
    float speed;
    float alpha;
  };
  const CloudAt clouds[] = {{200, 0.72f, {260, 160}, 9, 1},
                            {860, 0.59f, {210, 130}, 6, 1},
                            {140, 0.45f, {170, 104}, 4, 0.85f}};
  int n = 0;
  for (const CloudAt& c : clouds) {
    Image* cloud = ui::AddImage(e, screen, "Cloud" + std::to_string(n++), "art/ui/menu_cloud.svg",
                                {0, c.y}, c.size, {c.x, 0});
    cloud->raycastTarget = false;
    cloud->color = {1, 1, 1, c.alpha};
    breath->clouds.push_back({&RectTransform::Of(cloud->gameObject()), c.speed});
  }
  Image* sun = ui::AddImage(e, screen, "Sun", "art/ui/menu_sun.svg", {1, 1}, kSunSize, kSunAt);
  sun->raycastTarget = false;
  breath->sun = &RectTransform::Of(sun->gameObject());
}

void Shadowed(Text* text, Color color, Vector2 distance) {
  auto* shadow = text->gameObject().AddComponent<Shadow>();
  shadow->effectColor = color;
  shadow->effectDistance = distance;
}

// A round picture button with its translated name underneath.
GameObject* AddRoundButton(Engine& e, Transform& parent, const char* name, const char* sprite,
                           const char* captionTerm, float x, const char* operation,
                           std::function<void()> handler) {
  Button* button = ui::AddButton(e, parent, name, sprite, "", {0.5f, 0.0f}, {200, 200},
                                 {x, kRoundButtonsY}, operation, std::move(handler));
  // Wider than the button spacing: the longest names ("Quitar anuncios") stay on one line,
  // in the smallest window too.
  Text* caption = ui::AddText(e, button->transform(), "Caption", captionTerm, 42, kCaption,
                              {0.5f, 0.0f}, {400, 70}, {0, -45});
  Shadowed(caption, kCaptionShadow, {2, -3});
  return &button->gameObject();
}

TextNeedTranslate* AddProgressLabel(Engine& e, Transform& parent) {
  Image* badge = ui::AddImage(e, parent, "LevelBadge", "art/ui/level_badge.svg", {0.5f, 0.5f},
                              kBadgeSize, {0, -kHoleHalf - kBadgeSize.y * 0.5f});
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
  AddSky(engine, at);

  ui::AddGameTitle(engine, at, {0.5f, 1.0f});
  ui::Place(at.Find("Title")->gameObject(), {0.5f, 1.0f}, {1000, 2 * kTitleHalf},
            {0, -kTitleFromTop});
  // The hidden unlock: an invisible control over the sun in the corner, out of a player's way.
  Button* hack = ui::AddButton(engine, at, "BtnHack", "", "", {1.0f, 1.0f}, kSunSize, kSunAt,
                               "BtnHack", [m] { m->BtnHack(); });
  hack->gameObject().GetComponent<Image>()->color = {1, 1, 1, 0};

  // The hero takes the room between the medium rectangle and the title, as large as it fits.
  GameObject* heroRow = engine.CreateGameObject("HeroRow", &at);
  RectTransform& row = RectTransform::Of(*heroRow);
  row.anchorMin = {0, 0.5f};
  row.anchorMax = {1, 1};
  row.SetOffsetMin({0, kHoleHalf});
  row.SetOffsetMax({0, -(kTitleFromTop + kTitleHalf)});
  Image* hero = ui::AddImage(engine, row.transform(), "Hero", "art/ui/loading_arm.svg",
                             {0.5f, 0.5f}, {520, 520});
  hero->raycastTarget = false;
  hero->preserveAspect = true;
  RectTransform& heroRect = RectTransform::Of(hero->gameObject());
  heroRect.anchorMin = {0.5f, 0};
  heroRect.anchorMax = {0.5f, 1};
  heroRect.sizeDelta = {520, -20};
  // Beside the hero, in the sky's free corner; shown when the menu has a game to offer.
  menu.moreGameObj = ui::AddMoreGameCell(engine, row.transform(), "MoreGameObj", {0, 0.5f},
                                         {135, 0}, "BtnMoreGame");
  menu.moreGameObj->gameObject().SetActive(false);
  menu.levelText = AddProgressLabel(engine, at);

  Button* play =
      ui::AddButton(engine, at, "BtnTaptoplay", "art/ui/button_play.svg", "", {0.5f, 0.5f},
                    kPlaySize, {0, -kHoleHalf - kBadgeSize.y - kAdClearance - kPlaySize.y * 0.5f},
                    "BtnTaptoplay", [m] { m->BtnTaptoplay(); });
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
