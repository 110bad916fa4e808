#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/launch.h"
#include "data/scene_names.h"
#include "desktop/font_cache.h"
#include "desktop/game_area.h"
#include "engine/ad_service.h"
#include "engine/engine.h"
#include "engine/localization/localization_manager.h"
#include "engine/localization/localize.h"
#include "engine/services/outside_services.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_draw.h"
#include "game/game_controller.h"
#include "game/level_manager.h"
#include "game/result_panel.h"
#include "ui/intro_panel.h"
#include "ui/later_popups.h"
#include "ui/manager_level_mode1.h"
#include "ui/menu_controller.h"
#include "ui/new_thing_card.h"
#include "ui/pause_panel.h"
#include "ui/rating_manager.h"
#include "ui/setting_popup.h"
#include "ui/small_components.h"
#include "ui/warning_internet_panel.h"

namespace wrapple {
namespace {

// Every text of the menu, the game scene and their popups, drawn with the real font at the
// size the window gives it, in every shipped language and in windows from the smallest the
// desktop lets the player make to a large screen's: each fits inside its own box, wrapped as
// it is drawn. Windows of any shape count: the game shows in the phone-shaped area inside.
const std::pair<int, int> kWindows[] = {
    {180, 390},   {219, 390},   {260, 390},   {300, 650},   {360, 780},   {414, 896},   {540, 960},
    {720, 1280},  {720, 1560},  {800, 600},   {1080, 1920}, {1080, 2160}, {1080, 2340}, {1280, 720},
    {1440, 2560}, {1920, 1080}, {2160, 3840}, {2160, 4680}, {2560, 1440}, {3840, 2160}};

// Where the ads sit on a screen of this size, in pixels, as the ad overlay's canvas places them.
struct AdPlaces {
  UiRect banner, mrec;
  static AdPlaces For(int width, int height) {
    const float scale =
        std::min(static_cast<float>(width) / 1080, static_cast<float>(height) / 1920);
    const Vector2 mrec = AdSlots::kMRecSize * scale;
    return {{0, 0, static_cast<float>(width), AdSlots::kBannerHeight * scale},
            {(static_cast<float>(width) - mrec.x) * 0.5f,
             (static_cast<float>(height) - mrec.y) * 0.5f, mrec.x, mrec.y}};
  }
};

// Which ads a screen shows: its texts and buttons must stay out of their places.
enum AdSlot : int { kNoAds = 0, kBanner = 1, kMRec = 2 };

class TextFitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (FontCache::FindFontFile(Resources{}).empty()) return;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGB888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  }
  static void TearDownTestSuite() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
  }

  void Launch(const char* scene) {
    if (!renderer_) GTEST_SKIP() << "no font to measure with";
    LaunchOptions options;
    options.contentRoots = {DefaultContentDir()};
    options.firstScene = scene;
    options.http.simulated = true;
    options.online = false;
    engine = LaunchGame(options);
    fonts = std::make_unique<FontCache>(renderer_, engine->logger(), engine->resources());
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }

  // Looks at what is on screen now in every language and window; `what` names it. `ads`: the
  // ad places the screen shows, which no text or button may reach into.
  void ExpectEverythingFits(const std::string& what, int ads = kNoAds) {
    auto& localization = engine->GetSystem<LocalizationManager>();
    std::string before = localization.CurrentLanguage();
    for (const std::string& language : localization.Languages()) {
      ASSERT_TRUE(localization.SetLanguage(language));
      for (const auto& window : kWindows) {
        const int windowWidth = window.first, windowHeight = window.second;
        GameArea area = GameArea::Fit(windowWidth, windowHeight);
        engine->application().screenWidth = area.width;
        engine->application().screenHeight = area.height;
        const AdPlaces places = AdPlaces::For(area.width, area.height);
        ForEachUiGraphic(*engine, [&](const UiDrawItem& item) {
          if (item.shadow) return;
          const bool button = item.graphic->gameObject().GetComponent<Button>() != nullptr;
          if (button || (item.kind == UiDrawItem::Kind::Text && !item.text.empty())) {
            std::ostringstream where;
            where << what << ", " << language << ", window " << windowWidth << "x" << windowHeight
                  << ": '" << item.graphic->gameObject().name << "'";
            for (auto [slot, place, name] :
                 {std::tuple{kBanner, places.banner, "the banner"},
                  std::tuple{kMRec, places.mrec, "the medium rectangle"}}) {
              if (!(ads & slot)) continue;
              UiRect both = UiRect::Intersect(item.rect, place);
              EXPECT_TRUE(both.width <= 1 || both.height <= 1)
                  << where.str() << " reaches under " << name;
            }
          }
          if (item.kind != UiDrawItem::Kind::Text || item.text.empty()) return;
          const int pixels = static_cast<int>(std::lround(item.fontPixels));
          const FontCache::Label* label =
              fonts->Get(item.text, pixels, static_cast<int>(std::floor(item.rect.width)),
                         FontCache::Align::Center);
          const FontCache::Label* line = fonts->Get(item.text, pixels, 0, FontCache::Align::Center);
          if (!label || !line) return;
          // One line may stand a hair taller than its box (the font's line gap); a text that
          // wraps must fit its box with all its lines.
          bool wrapped = label->height > line->height;
          std::ostringstream where;
          where << what << ", " << language << ", window " << windowWidth << "x" << windowHeight
                << " (game " << area.width << "x" << area.height << "): '" << item.text << "' on '"
                << item.graphic->gameObject().name << "' is " << label->width << "x"
                << label->height << " in a box of " << item.rect.width << "x" << item.rect.height;
          EXPECT_LE(label->width, item.rect.width + 1) << where.str();
          if (wrapped) {
            EXPECT_LE(label->height, item.rect.height + 1) << where.str();
          }
          EXPECT_GE(item.rect.x, -1) << where.str();
          EXPECT_LE(item.rect.xMax(), static_cast<float>(area.width) + 1) << where.str();
        });
        fonts->EndFrame();
      }
    }
    ASSERT_TRUE(localization.SetLanguage(before));
  }

  std::unique_ptr<Engine> engine;
  std::unique_ptr<FontCache> fonts;
  static SDL_Surface* surface_;
  static SDL_Renderer* renderer_;
};

SDL_Surface* TextFitTest::surface_ = nullptr;
SDL_Renderer* TextFitTest::renderer_ = nullptr;

TEST_F(TextFitTest, TheMenuAndItsPopups) {
  Launch(kMenuScene);
  MenuController& menu = *MenuController::instance;
  ExpectEverythingFits("menu", kBanner | kMRec);

  menu.ShowSettingPanel();
  Frames(1);
  SettingPopUp& settings = *menu.settingPanel;
  for (const std::string& name : settings.languageOwnName) {
    settings.label->text = name;  // the language button names each language in turn
    ExpectEverythingFits("settings showing " + name);
  }
  menu.settingPanel->BtnShowMultiLanguage();
  Frames(1);
  ExpectEverythingFits("language list");
  menu.settingPanel->BtnCloseMultiLanguage();
  menu.settingPanel->CloseMe();

  menu.ShowSelectLevel();
  Frames(1);
  ExpectEverythingFits("level grid");
  menu.selectLevel->CloseMe();

  menu.ShowRemoveAdsPanel();
  Frames(1);
  ExpectEverythingFits("remove ads");

  // The consent form, as the settings' "Ad choices" shows it.
  engine->GetSystem<OutsideServices>().consent().ShowPrivacyOptionsForm({});
  Frames(1);
  ExpectEverythingFits("consent form");
}

TEST_F(TextFitTest, TheGameSceneAndItsPopups) {
  Launch(kGameScene);
  GameController& game = *GameController::instance;
  ExpectEverythingFits("game", kBanner);

  // Every line the popup may pick, on its face.
  const std::pair<const char*, const char*> faces[] = {{"WinPanel_anim", "windes"},
                                                       {"LoseAnim", "losedes"}};
  for (auto [face, lines] : faces) {
    game.resultPanel->OpenMe(face);
    Frames(30);
    for (int k = 1; k <= 10; ++k) {
      game.resultPanel->desText->localize->SetTerm(lines + std::to_string(k));
      ExpectEverythingFits(std::string("result ") + face + " " + lines + std::to_string(k),
                           kBanner | kMRec);
    }
  }
  // Every cause a loss may name, the longest ones wrapping on two lines.
  game.resultPanel->OpenMe("LoseAnim");
  Frames(30);
  TextNeedTranslate& cause = *game.resultPanel->causeText;
  cause.gameObject().SetActive(true);
  for (int kind = 0; kind <= static_cast<int>(TypeObj::ConLac); ++kind)
    for (const char* part : {"_hand", "_arm"}) {
      std::string term =
          std::string("losecause_") + ObjectLose::KindName(static_cast<TypeObj>(kind)) + part;
      cause.localize->SetTerm(term);
      ExpectEverythingFits("result " + term, kBanner | kMRec);
    }
  cause.localize->SetTerm("losecause_fewgoals");
  ExpectEverythingFits("result losecause_fewgoals", kBanner | kMRec);
  // The last level's win, with its ending line in place of the encouraging one.
  game.resultPanel->OpenMe("WinPanel_anim");
  Frames(30);
  game.resultPanel->desText->gameObject().SetActive(false);
  game.resultPanel->endingText->gameObject().SetActive(true);
  ExpectEverythingFits("result ending", kBanner | kMRec);
  game.resultPanel->CloseMe();

  game.BtnPause();
  Frames(1);
  ExpectEverythingFits("pause", kBanner);
  game.pausePanel->BtnResume();

  // Every first-meeting card, over the level.
  for (const NewThingCard::Kind& kind : NewThingCard::Kinds()) {
    game.ShowNewThingCardsFor({kind.name});
    Frames(1);
    ExpectEverythingFits(std::string("card ") + kind.name, kBanner);
  }
  game.newThingCard->CloseMe();

  game.ShowRatePanel();
  Frames(1);
  ExpectEverythingFits("rating");
  game.ratePanel->CloseMe();

  game.shopPanel->OpenMe();
  Frames(1);
  ExpectEverythingFits("shop");
  game.shopPanel->CloseMe();

  game.ShowWarningInternetPanel();
  Frames(1);
  ExpectEverythingFits("no network");
  game.warningInternetPanel->CloseMe();

  game.ShowIntroPanel("IntroPanel_0");
  Frames(1);
  ExpectEverythingFits("intro");
}

}  // namespace
}  // namespace wrapple
