#include "ui/slot_level.h"

#include <charconv>
#include <optional>

#include "data/datacontroller.h"
#include "data/save_data.h"
#include "engine/animation/animator.h"
#include "engine/check.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "ui/manager_level_mode1.h"
#include "ui/menu_controller.h"
#include "ui/music_controller.h"
#include "ui/ui_builder.h"

namespace wrapple {

namespace {

std::optional<int> ReadIndex(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

void SlotLevel::SetData(const LevelItem* data, const SlotSprites& sps, const SlotColors& color) {
  std::optional<int> index = data ? ReadIndex(data->index) : std::nullopt;
  if (data && !index)
    Debug::LogError("=====Level slot without a level number: " + data->index + "=====");
  container->gameObject().SetActive(index.has_value());
  if (!index) return;
  indexLevel = *index;
  text->text = std::to_string(indexLevel + 1);
  // Read afresh every time the row is filled, so a row scrolled back into view is current.
  SaveData* save = ManagerLevelMode1::SavedRecord();
  int highest = save ? save->hightestLevel : 0;
  lockLevel->SetActive(indexLevel > highest);
  int state = indexLevel == highest ? 1 : indexLevel < highest ? 2 : 0;
  container->sprite = sps[state];
  shadow->effectColor = color[state];
  Datacontroller* saved = Datacontroller::instance.get();
  int earned = saved ? saved->saveProgress.StarsOf(indexLevel) : 0;
  for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
    if (!stars[i]) continue;
    stars[i]->gameObject().SetActive(state == 2);
    stars[i]->sprite = i < earned ? "art/ui/star_slot_lit.svg" : "art/ui/star_slot.svg";
  }
  // Recycled slots change level: a scenario taps the one showing this number.
  if (auto* button = container->gameObject().GetComponent<Button>())
    button->boundArgument = text->text;
}

void SlotLevel::BtnSelectLevel() {
  if (MusicController* music = MusicController::instance.get()) music->SoundClickButton();
  if (lockLevel->activeSelf()) {
    animLock->Play("LockAnim");
    return;
  }
  // In memory only: the record is written when the application loses focus.
  if (SaveData* save = ManagerLevelMode1::SavedRecord()) save->currentLevel = indexLevel;
  MenuController* menu = MenuController::instance.get();
  WRAPPLE_BAD_DATA_IF(
      !menu || !menu->loadingPanel, Error,
      "=====No loading panel to start level " + std::to_string(indexLevel + 1) + "=====");
  menu->loadingPanel->SetActive(true);
  menu->loadingPanel->transform().SetAsLastSibling();
}

namespace {

// The whole locked slot shakes its head: "no, not yet", big enough to see under a finger. UI
// rects do not turn, so it shakes sideways.
AnimationClip LockShake() {
  AnimationClip clip;
  clip.duration = 0.5;
  clip.curves.push_back({"position.x", FloatCurve({{0, 0},
                                                   {0.05, -30},
                                                   {0.12, 30},
                                                   {0.19, -24},
                                                   {0.26, 24},
                                                   {0.34, -12},
                                                   {0.42, 12},
                                                   {0.5, 0}})});
  clip.curves.push_back(
      {"scale", FloatCurve({{0, 1, Ease::OutQuad}, {0.08, 1.1f, Ease::InOutSine}, {0.5, 1}})});
  return clip;
}

}  // namespace

SlotLevel* BuildSlotLevel(Engine& engine, Transform& parent, Vector2 anchor, Vector2 size) {
  GameObject* root = engine.CreateGameObject("SlotLevel", &parent);
  ui::Place(*root, anchor, size);
  auto* slot = root->AddComponent<SlotLevel>();

  Button* button = ui::AddButton(engine, root->transform(), "BtnSelectLevel",
                                 "art/ui/slot_locked.svg", "", {0.5f, 0.5f}, size, {0, 6},
                                 "BtnSelectLevel", [slot] { slot->BtnSelectLevel(); });
  slot->container = button->gameObject().GetComponent<Image>();
  slot->shadow = button->gameObject().AddComponent<Shadow>();
  slot->shadow->effectDistance = {0, -14};

  Transform& face = button->transform();
  slot->text = ui::AddText(engine, face, "Text", "", 88, {1, 1, 1, 1}, {0.5f, 0.5f},
                           {size.x, size.y * 0.6f}, {0, 14});
  auto* textShadow = slot->text->gameObject().AddComponent<Shadow>();
  textShadow->effectColor = {0, 0, 0, 0.3f};
  textShadow->effectDistance = {3, -5};

  // Three stars along the foot of the face, the middle one a little higher and larger.
  for (int i = 0; i < 3; ++i) {
    float side = static_cast<float>(i - 1);
    float grow = i == 1 ? 1.15f : 1.0f;
    Image* star = ui::AddImage(engine, face, "Star" + std::to_string(i), "art/ui/star_slot.svg",
                               {0.5f + 0.175f * side, 0.17f + (i == 1 ? 0.025f : 0.0f)},
                               {size.x * 0.19f * grow, size.y * 0.19f * grow});
    star->raycastTarget = false;
    star->gameObject().SetActive(false);
    slot->stars[static_cast<std::size_t>(i)] = star;
  }

  // The lock mark in the corner of the face; a tap on a locked slot shakes the whole face.
  GameObject* lock = engine.CreateGameObject("LockLevel", &face);
  ui::Place(*lock, {0.8f, 0.2f}, {size.x * 0.38f, size.y * 0.42f});
  slot->lockLevel = lock;
  Image* mark = ui::AddImage(engine, lock->transform(), "Lock", "art/ui/lock.svg", {0.5f, 0.5f},
                             {size.x * 0.38f, size.y * 0.42f});
  mark->raycastTarget = false;
  slot->animLock = face.gameObject().AddComponent<Animator>();
  slot->animLock->AddState("LockAnim", LockShake());
  return slot;
}

}  // namespace wrapple
