#include "app/scenes.h"

#include "ads/ads_controller.h"
#include "ads/app_open_ad_manager.h"
#include "ads/event_controller.h"
#include "ads/optinpopup.h"
#include "app/game_scene.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "game/character_template.h"
#include "game/game_controller.h"
#include "game/level_template.h"
#include "game/loading_panel.h"
#include "ui/menu_controller.h"
#include "ui/menu_screen.h"
#include "ui/music_controller.h"
#include "ui/popup_templates.h"
#include "ui/ui_builder.h"

namespace wrapple {

namespace {
using ui::Place;
using ui::Stretch;
}  // namespace

void BuildMainCamera(Engine& engine) {
  GameObject* camera = engine.CreateGameObject("Main Camera");
  camera->tag = "MainCamera";
  camera->transform().SetLocalPosition({0, 0, -10});
  camera->AddComponent<Camera>();
}

LoadingPanel* BuildLoadingPanel(Engine& engine, Transform* parent, const std::string& target) {
  if (!parent) parent = &ui::Canvas(engine)->transform();
  GameObject* panel = engine.CreateGameObject("LoadingPanel", parent);
  Stretch(*panel);
  auto* loading = panel->AddComponent<LoadingPanel>();
  loading->scenes = target;
  panel->AddComponent<Image>()->sprite = "art/ui/loading_bg.svg";

  ui::AddGameTitle(engine, panel->transform());

  GameObject* art = engine.CreateGameObject("Art", &panel->transform());
  Place(*art, {0.5f, 0.46f}, {560, 560});
  art->AddComponent<Image>()->sprite = "art/ui/loading_arm.svg";

  GameObject* barBack = engine.CreateGameObject("BarBack", &panel->transform());
  Place(*barBack, {0.5f, 0.2f}, {800, 80});
  barBack->AddComponent<Image>()->sprite = "art/ui/bar_back.svg";

  GameObject* bar = engine.CreateGameObject("FillBar", &barBack->transform());
  Stretch(*bar);
  loading->fillImage = bar->AddComponent<Image>();
  loading->fillImage->sprite = "art/ui/bar_fill.svg";
  loading->fillImage->SetFillAmount(0);

  GameObject* label = engine.CreateGameObject("TxtProcess", &panel->transform());
  Place(*label, {0.5f, 0.2f}, {400, 80}, {0, -90});
  loading->txtProcess = label->AddComponent<Text>();
  loading->txtProcess->text = LoadingPanel::ProgressLabel(0);
  loading->txtProcess->fontSize = 52;
  loading->txtProcess->color = {1, 1, 1, 1};
  return loading;
}

namespace {

void BuildStartup(Engine& engine) {
  BuildLongLivedObjects(engine);
  BuildMainCamera(engine);
  BuildLoadingPanel(engine, &ui::Canvas(engine)->transform(), kMenuScene);
  // The consent step of the launch. Kept for the whole run: a consent service may answer after
  // the start-up screen has gone, and the app-open ads still start then.
  GameObject* consent = engine.CreateGameObject("Optinpopup");
  consent->AddComponent<Optinpopup>();
  engine.DontDestroyOnLoad(consent);
}

void BuildMenu(Engine& engine) {
  BuildMainCamera(engine);
  GameObject* canvas = ui::Canvas(engine);
  MenuController& menu = BuildMenuScreen(engine, canvas->transform());
  // Above the menu and its popups: a chosen level brings it to the front and it covers all.
  LoadingPanel* loading = BuildLoadingPanel(engine, &canvas->transform(), kGameScene);
  loading->gameObject().SetActive(false);
  menu.loadingPanel = &loading->gameObject();
}

}  // namespace

void RegisterScenes(Engine& engine) {
  // The remote catalogue is used only when one of its levels can be played here.
  DataParam::levelLoadable = [](int prefab) {
    return LevelTemplateBuilds(Engine::Current(), "AllLevel/level" + std::to_string(prefab));
  };
  engine.RegisterScene(kStartupScene, BuildStartup);
  engine.RegisterScene(kMenuScene, BuildMenu);
  engine.RegisterScene(kGameScene, BuildGameScene);
  RegisterPopupTemplates(engine);
  RegisterResultPanelTemplate(engine);
  RegisterCharacterTemplate(engine);
  RegisterLevels(engine);
}

void BuildLongLivedObjects(Engine& engine) {
  GameObject* data = engine.CreateGameObject("Datacontroller");
  data->AddComponent<Datacontroller>()->Configure(engine.config().Get("Datacontroller"),
                                                  engine.config().Get("ShopData"));
  GameObject* sound = engine.CreateGameObject("MusicController");
  sound->AddComponent<MusicController>()->Configure(engine.config().Get("MusicController"));
  GameObject* ads = engine.CreateGameObject("AdsController");
  ads->AddComponent<AdsController>()->Configure(engine.config().Get("AdsController"));
  // Starts the analytics service once per launch and stays until its values are applied.
  GameObject* events = engine.CreateGameObject("EventController");
  events->AddComponent<EventController>()->Configure(engine.config().Get("EventController"));
  engine.DontDestroyOnLoad(events);
  GameObject* appOpen = engine.CreateGameObject("AppOpenAdLauncher");
  appOpen->AddComponent<AppOpenAdLauncher>()->Configure(engine.config().Get("AppOpenAdLauncher"));
}

void OpenSceneDirectly(Engine& engine, const std::string& scene) {
  {
    Engine::BuildScope scope(engine);
    BuildLongLivedObjects(engine);
  }
  // As if the first loading screen had filled: the catalogue is chosen, later bars are quick.
  DataParam::opengamebegin = true;
  LoadingPanel::showOpenAds = true;
  DataParam::LoadInfoLevel();
  // No first loading bar: no time for the promoted games either.
  if (Datacontroller* data = Datacontroller::instance.get()) data->EndMoreGameFetch();
  // ... and the ad service had the loading screen's time to start.
  if (AdsController* ads = AdsController::instance.get()) ads->StartService();
  engine.OpenFirstScene(scene);
}

void ResetProcessStatics() {
  DataParam::ResetForLaunch();
  LoadingPanel::showOpenAds = false;
  AppOpenAdManager::ResetForLaunch();
  MenuController::stateUI = 0;
  MenuController::checkSession = false;
  GameController::missingLevelsSkipped = 0;
  EventController::ResetForLaunch();
  Datacontroller::calculate = false;
}

}  // namespace wrapple
