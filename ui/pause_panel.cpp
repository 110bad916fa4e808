/*
 * Offers four buttons over a halted level: resume closes the popup itself, and the other three
 * call functions supplied by the scene. BuildPause creates the popup from a table of rows, each
 * naming the member function its button runs. The scene sets the callbacks on the built panel.
 */
#include "ui/pause_panel.h"

#include "engine/engine.h"
#include "ui/music_controller.h"
#include "ui/popup_templates.h"
#include "ui/ui_builder.h"

namespace wrapple {

void PausePanel::Click() {
  if (MusicController* music = MusicController::instance.get()) music->SoundClickButton();
}

void PausePanel::BtnResume() {
  Click();
  CloseMe();
}

// The ways out leave the popup open: it keeps the level still until the next scene shows.
void PausePanel::BtnRestart() {
  // A callback that was not set makes the press do nothing, and the popup stays open.
  if (onRestart) onRestart();
}

void PausePanel::BtnPauseLevels() {
  if (onLevels) onLevels();
}

void PausePanel::BtnPauseSetting() {
  if (onSetting) onSetting();
}

namespace {

GameObject* BuildPause(Engine& e, Transform* parent) {
  GameObject* root = e.CreateGameObject("PausePanel_0", parent);
  auto* popup = root->AddComponent<PausePanel>();
  ui::BuildPopupFrame(e, parent, "PausePanel_0", *popup, "pause_title");
  // Relies on BuildPopupFrame having just made the child named Card.
  Transform& card = *root->transform().Find("Card");
  struct Row {
    const char* name;
    const char* sprite;
    const char* caption;
    float y;
    void (PausePanel::*press)();
  };
  // Resume first and largest: most pauses end there.
  const Row rows[] = {
      {"BtnResume", "art/ui/button_green.svg", "resume", 0.64f, &PausePanel::BtnResume},
      {"BtnRestart", "art/ui/button_blue.svg", "restart", 0.47f, &PausePanel::BtnRestart},
      {"BtnPauseLevels", "art/ui/button_grey.svg", "levels", 0.31f, &PausePanel::BtnPauseLevels},
      {"BtnPauseSetting", "art/ui/button_orange.svg", "settings", 0.15f,
       &PausePanel::BtnPauseSetting},
  };
  for (const Row& row : rows) {
    // Copied into a local so the button's function captures it by value; the rows are gone once
    // the template is built. On the 1100-unit card, the step from 0.64 to 0.47 is 187 units, which
    // leaves 37 between buttons 150 high.
    auto press = row.press;
    ui::AddButton(e, card, row.name, row.sprite, row.caption, {0.5f, row.y},
                  {row.press == &PausePanel::BtnResume ? 620.0f : 560.0f, 150}, {}, row.name,
                  [popup, press] { (popup->*press)(); });
  }
  return root;
}

}  // namespace

void RegisterPauseTemplate(Engine& engine) {
  engine.resources().RegisterTemplate("PausePanel_0", BuildPause);
}

}  // namespace wrapple
