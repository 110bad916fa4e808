#include "app/game_scene.h"

#include <algorithm>

#include "app/scenes.h"
#include "engine/ad_service.h"
#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/localization/localize.h"
#include "engine/render/camera.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/shadow.h"
#include "game/game_controller.h"
#include "game/loading_panel.h"
#include "game/lose_flash.h"
#include "game/result_panel.h"
#include "hand/drag_surface_builder.h"
#include "ui/bouder_more_game.h"
#include "ui/debug_search_template.h"
#include "ui/more_game_panel.h"
#include "ui/more_game_template.h"
#include "ui/popup_templates.h"
#include "ui/small_components.h"
#include "ui/ui_builder.h"

namespace wrapple {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
// The result card: tall enough for the result, a hole for the medium rectangle and the
// buttons, short enough to stay clear of the banner on a 16:9 screen.
constexpr Vector2 kResultCard{940, 1300};

// A clip that only calls `operation` at `time` and sets a property along the way.
AnimationClip PopClip(double eventTime, const std::string& operation) {
  AnimationClip clip;
  clip.duration = 0.45;
  clip.events.push_back({eventTime, operation});
  clip.curves.push_back(
      {"cardScale", FloatCurve({{0, 0.6f, Ease::OutQuad}, {0.3, 1.05f}, {0.45, 1.0f}})});
  return clip;
}

// Keeps the sky behind the whole view while the result zoom widens and pans the camera: it
// stays centred on the camera and grows with the view, in its picture's proportions.
class SkyBackdrop : public Component {
 public:
  static constexpr Vector2 kSize{12, 21.3f};
  SpriteRenderer* sky = nullptr;

  void Start() override { Fit(); }
  void Update() override { Fit(); }

 private:
  void Fit() {
    Camera* cam = Camera::Main(engine());
    if (!cam || !sky) return;
    Vector3 at = cam->transform().position();
    transform().SetPosition({at.x, at.y, transform().position().z});
    float height = 2.04f * cam->orthographicSize;  // a little over, so no edge ever shows
    float grow = std::max({1.0f, height / kSize.y, height * cam->aspect() / kSize.x});
    sky->size = {kSize.x * grow, kSize.y * grow};
  }
};

// At a result the gameplay bars leave by the nearest edge, the top bar up and the bottom bar
// down, by the animated "leave" distance in UI units; neither crosses the level on its way.
class BarsLeave : public Component, public AnimationEventReceiver {
 public:
  RectTransform* top = nullptr;
  RectTransform* bottom = nullptr;

  void RegisterAnimationEvents(AnimationEventTable& table) override {
    table.AddProperty("leave", [this](float distance) {
      if (top) top->SetAnchoredPosition({0, distance});
      if (bottom) bottom->SetAnchoredPosition({0, -distance});
    });
  }
};

TextNeedTranslate* Translated(Text* text) {
  auto* t = text->gameObject().AddComponent<TextNeedTranslate>();
  t->text = text;
  t->localize = text->gameObject().GetComponent<Localize>();
  return t;
}

}  // namespace

void RegisterResultPanelTemplate(Engine& engine) {
  engine.resources().RegisterTemplate("ResultPanel_0", [](Engine& e, Transform* parent) {
    GameObject* root = e.CreateGameObject("ResultPanel_0", parent);
    auto* panel = root->AddComponent<ResultPanel>();
    ui::BuildPopupFrame(e, parent, "ResultPanel_0", *panel, "");
    Transform& card = *root->transform().Find("Card");
    // A taller card, its middle left empty for the medium rectangle shown at the screen's
    // centre: the result above it, the buttons below, all clear of the banner at the foot.
    ui::Place(card.gameObject(), {0.5f, 0.5f}, kResultCard);
    card.gameObject().GetComponent<Image>()->sprite = "art/ui/panel_tall.svg";
    auto at = [](float fromCentre) { return 0.5f + fromCentre / kResultCard.y; };

    // Each face carries its own title in the card's header band; a loss has its picture under
    // it, a win its stars.
    auto face = [&](const char* name, const char* sprite, const char* title, Color color) {
      GameObject* f = e.CreateGameObject(name, &card);
      ui::Stretch(*f);
      if (sprite)
        ui::AddImage(e, f->transform(), "Picture", sprite, {0.5f, at(360)}, {160, 160})
            ->raycastTarget = false;
      ui::AddText(e, f->transform(), "Title", title, 80, color, {0.5f, 1.0f}, {780, 140},
                  {0, -135});
      return f;
    };
    panel->winFace = face("WinFace", nullptr, "wintitle", {0.85f, 0.45f, 0.05f, 1});
    panel->loseFace = face("LoseFace", "art/ui/sad_face.svg", "losetitle", {0.1f, 0.35f, 0.7f, 1});

    // Above the medium rectangle: a win's stars, or what lost the level.
    GameObject* row = e.CreateGameObject("StarsRow", &card);
    ui::Place(*row, {0.5f, at(285)}, {560, 230});
    panel->starsRow = row;
    for (int i = 0; i < 3; ++i) {
      bool middle = i == 1;
      Image* star =
          ui::AddImage(e, row->transform(), "Star" + std::to_string(i), "art/ui/star_empty.svg",
                       {0.5f, 0.5f}, middle ? Vector2{190, 190} : Vector2{150, 150},
                       {185.0f * static_cast<float>(i - 1), middle ? 18.0f : -10.0f});
      star->raycastTarget = false;
      panel->stars[static_cast<std::size_t>(i)] = star;
    }
    panel->causeText =
        Translated(ui::AddText(e, card, "CauseText", "losecause_Normal_hand", 54,
                               {0.75f, 0.2f, 0.15f, 1}, {0.5f, at(210)}, {820, 140}));
    panel->causeText->gameObject().SetActive(false);

    // Below it: the encouraging line, or on the last level's win, the ending.
    const Color ink{0.25f, 0.25f, 0.3f, 1};
    panel->desText = Translated(
        ui::AddText(e, card, "DesText", "windes1", 50, ink, {0.5f, at(-200)}, {780, 120}));
    panel->endingText =
        Translated(ui::AddText(e, card, "EndingText", "alldone", 50, {0.85f, 0.45f, 0.05f, 1},
                               {0.5f, at(-200)}, {820, 120}));
    panel->endingText->gameObject().SetActive(false);

    panel->btnNext =
        &ui::AddButton(e, card, "BtnNext", "art/ui/button_green.svg", "next", {0.5f, at(-355)},
                       {560, 150}, {}, "BtnNext", [panel] { panel->BtnNext(); })
             ->gameObject();
    panel->btnSkip = &ui::AddButton(
                          e, card, "BtnSkip", "art/ui/button_orange.svg", "skip", {0.5f, at(-355)},
                          {560, 150}, {}, "BtnSkip", [panel] { panel->BtnSkip("skip"); }, "skip")
                          ->gameObject();
    ui::AddButton(e, card, "BtnReplay", "art/ui/button_blue.svg", "replay", {0.27f, at(-520)},
                  {380, 140}, {}, "BtnReplay", [panel] { panel->BtnReplay(); });
    ui::AddButton(e, card, "BtnSelectLevel", "art/ui/button_grey.svg", "levels", {0.73f, at(-520)},
                  {380, 140}, {}, "BtnSelectLevel", [panel] { panel->BtnSelectLevel(); });
    // Cross-promotion above the card, where the result leaves room: a single cell at its top
    // right corner, and after the last level the row of every promoted game beside it, smaller
    // so that both fit a short screen.
    panel->moreGameObj =
        ui::AddMoreGameCell(e, card, "MoreGameObj", {0.85f, 1}, {0, 150}, "BtnMoreGame");
    panel->moreGameObj->gameObject().SetActive(false);
    panel->moreGamePanel = ui::AddMoreGamePanel(e, card, {0.5f, 1}, {-120, 122}, 6);
    panel->moreGamePanel->transform().SetLocalScale({0.6f, 0.6f, 1});

    panel->anim = root->AddComponent<Animator>();
    panel->anim->AddState("WinPanel_anim", PopClip(0.35, "EventBtnWinDisplay"));
    panel->anim->AddState("LoseAnim", PopClip(0.35, "EventBtnLoseDisplay"));
    return root;
  });
}

void BuildGameScene(Engine& engine) {
  BuildMainCamera(engine);

  GameObject* effect = engine.CreateGameObject("Particle_Ex");
  effect->AddComponent<ParticleEffect>()->color = {1, 0.35f, 0.2f, 1};
  effect->SetActive(false);

  // Above the hand and the arm: where a deadly touch landed.
  GameObject* flash = engine.CreateGameObject("LoseFlash");
  auto* glow = flash->AddComponent<SpriteRenderer>();
  glow->sprite = "art/level/hit_glow.svg";
  glow->size = {0.9f, 0.9f};
  glow->sortingOrder = 10;
  auto* loseFlash = flash->AddComponent<LoseFlash>();
  loseFlash->glow = glow;
  flash->SetActive(false);

  // A small gold burst where the hand reaches a goal; it draws from its own random stream, so
  // the game's draws stay as they were.
  GameObject* burst = engine.CreateGameObject("GoalBurst");
  auto* sparkle = burst->AddComponent<ParticleEffect>();
  sparkle->playOnEnable = false;
  sparkle->count = 10;
  sparkle->lifetime = 0.45f;
  sparkle->minSpeed = 1.2f;
  sparkle->maxSpeed = 3.0f;
  sparkle->dotSize = 0.13f;
  sparkle->color = {1.0f, 0.86f, 0.3f, 1};
  sparkle->sortingOrder = 9;
  sparkle->UseOwnRandom(22);

  GameObject* canvas = ui::Canvas(engine);
  // First under the canvas: every button and popup stays in front of the drag surface.
  BuildDragSurface(engine, canvas->transform());
  GameObject* gameplay = engine.CreateGameObject("UI_Gameplay", &canvas->transform());
  ui::Stretch(*gameplay);
  GameObject* topBar = engine.CreateGameObject("TopBar", &gameplay->transform());
  GameObject* bottomBar = engine.CreateGameObject("BottomBar", &gameplay->transform());
  auto* bars = gameplay->AddComponent<BarsLeave>();
  bars->top = &ui::Stretch(*topBar);
  bars->bottom = &ui::Stretch(*bottomBar);
  auto* controller = engine.CreateGameObject("GameController")->AddComponent<GameController>();
  GameController& gc = *controller;
  // After the controller, so the sky follows the camera in the frame the zoom moves it.
  GameObject* backdrop = engine.CreateGameObject("Backdrop");
  backdrop->transform().SetLocalPosition({0, 0, 5});
  auto* sky = backdrop->AddComponent<SpriteRenderer>();
  sky->sprite = "art/ui/loading_bg.svg";
  sky->size = SkyBackdrop::kSize;
  sky->sortingOrder = -100;
  backdrop->AddComponent<SkyBackdrop>()->sky = sky;

  Text* label = ui::AddText(engine, topBar->transform(), "TxtCrrLevel", "level xx", 70, kWhite,
                            {0.5f, 1.0f}, {700, 120}, {0, -110});
  label->gameObject().AddComponent<Shadow>()->effectColor = {0.05f, 0.2f, 0.45f, 0.6f};
  gc.txtCrrLevel = Translated(label);
  // Above the banner at the foot of the screen.
  const float barY = AdSlots::kBannerHeight + 10 + 70;
  gc.btnHint =
      ui::AddButton(engine, bottomBar->transform(), "BtnHint", "art/ui/button_orange.svg", "hint",
                    {0.25f, 0.0f}, {380, 140}, {0, barY}, "BtnHint", [&gc] { gc.BtnHint(); });
  gc.btnSkip = ui::AddButton(
      engine, bottomBar->transform(), "BtnSkipGameplay", "art/ui/button_blue.svg", "skip",
      {0.75f, 0.0f}, {380, 140}, {0, barY}, "BtnSkip", [&gc] { gc.BtnSkip("skip"); }, "skip");
  // Wide enough for its name in every language on one line ("Cửa hàng").
  gc.btnShop =
      &ui::AddButton(engine, topBar->transform(), "BtnShop", "art/ui/button_green.svg", "shop",
                     {1.0f, 1.0f}, {300, 110}, {-170, -110}, "BtnShop", [&gc] { gc.BtnShop(); })
           ->gameObject();
  gc.btnShop->transform().Find("Caption")->gameObject().GetComponent<Text>()->fontSize = 48;
  gc.btnShop->SetActive(false);
  // Top left, clear of the level label; the level stands still under its popup.
  gc.btnPause =
      &ui::AddButton(engine, topBar->transform(), "BtnPause", "art/ui/button_pause.svg", "",
                     {0.0f, 1.0f}, {130, 130}, {100, -110}, "BtnPause", [&gc] { gc.BtnPause(); })
           ->gameObject();
  // The hidden test toggle sits under the pause button.
  Button* toggle = ui::AddButton(engine, topBar->transform(), "BtnAnUI", "", "", {0.0f, 1.0f},
                                 {160, 160}, {80, -280}, "BtnAnUI", [&gc] { gc.BtnAnUI(); });
  toggle->gameObject().GetComponent<Image>()->color = {1, 1, 1, 0};
  gc.btnAnUI = &toggle->gameObject();
  gc.imageAn = {gc.btnPause->GetComponent<Image>(), gc.btnHint->gameObject().GetComponent<Image>(),
                gc.btnSkip->gameObject().GetComponent<Image>(), gc.btnShop->GetComponent<Image>()};
  gc.textAn = {label};

  gc.view_uigameplay = gameplay->AddComponent<Animator>();
  AnimationClip slideAway;
  slideAway.duration = 0.35;
  // Far enough for every control anchored to an edge, whatever the screen's size.
  slideAway.curves.push_back({"leave", FloatCurve({{0, 0, Ease::InQuad}, {0.35, 450}})});
  gc.view_uigameplay->AddState("OffUI_Gameplay", slideAway);

  AddDebugSearch(engine, canvas->transform(), {gameplay});

  GameObject* popups = engine.CreateGameObject("PopUps", &canvas->transform());
  ui::Stretch(*popups);
  gc.parentPopUp = &popups->transform();

  // Shown by the rating popup when the player gives fewer than five stars.
  Text* thanks = ui::AddText(engine, canvas->transform(), "LevelThanksText", "ratethanks", 64,
                             kWhite, {0.5f, 0.62f}, {900, 200});
  thanks->gameObject().AddComponent<Shadow>()->effectColor = {0.05f, 0.2f, 0.45f, 0.8f};
  thanks->gameObject().AddComponent<HideAfterSeconds>();
  thanks->gameObject().SetActive(false);
  gc.levelThanksText = &thanks->gameObject();

  LoadingPanel* back = BuildLoadingPanel(engine, &canvas->transform(), kMenuScene);
  back->gameObject().SetActive(false);
  gc.loadingPanel = &back->gameObject();
  gc.particle_Ex = effect;
  gc.loseFlash = loseFlash;
  gc.goalBurst = sparkle;
}

}  // namespace wrapple
