/*
 * Builds the game's start-up and menu scenes in code and registers a builder for each under its
 * scene name. Start-up creates the data controller, then a canvas with a loading panel aimed at
 * the menu scene.
 */
#include "game/scenes.h"

#include "data/datacontroller.h"
#include "engine/engine.h"
#include "game/data_param.h"
#include "game/loading_panel.h"

namespace wrapple {

LoadingPanel* BuildLoadingPanel(Engine& engine, Transform* parent, const std::string& target) {
  GameObject* panel = engine.CreateGameObject("LoadingPanel", parent);
  auto* loading = panel->AddComponent<LoadingPanel>();
  loading->scenes = target;

  GameObject* bar = engine.CreateGameObject("FillBar", &panel->transform());
  loading->fillImage = bar->AddComponent<Image>();
  loading->fillImage->sprite = "art/ui/loading_bar.svg";
  // The bar and the label both start at zero progress, so they agree before anything has loaded.
  loading->fillImage->SetFillAmount(0);

  GameObject* label = engine.CreateGameObject("TxtProcess", &panel->transform());
  loading->txtProcess = label->AddComponent<Text>();
  loading->txtProcess->text = LoadingPanel::ProgressLabel(0);
  return loading;
}

namespace {

void BuildStartup(Engine& engine) {
  GameObject* data = engine.CreateGameObject("Datacontroller");
  data->AddComponent<Datacontroller>()->Configure(engine.config().Get("Datacontroller"),
                                                  engine.config().Get("ShopData"));
  GameObject* canvas = engine.CreateGameObject("Canvas");
  BuildLoadingPanel(engine, &canvas->transform(), kMenuScene);
}

void BuildMenu(Engine& engine) {
  // The main menu's controls arrive with the menu itself; until then the scene is bare.
  engine.CreateGameObject("Canvas");
}

}  // namespace

void RegisterScenes(Engine& engine) {
  engine.RegisterScene(kStartupScene, BuildStartup);
  engine.RegisterScene(kMenuScene, BuildMenu);
}

// Static members outlive the scenes, so a fresh launch inside the same process would otherwise
// start with the last run's values.
void ResetProcessStatics() {
  DataParam::ResetForLaunch();
  LoadingPanel::showOpenAds = false;
}

}  // namespace wrapple
