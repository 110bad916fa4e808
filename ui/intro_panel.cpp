#include "ui/intro_panel.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/clip_library.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "ui/clip_synth.h"
#include "ui/music_controller.h"
#include "ui/popup_templates.h"
#include "ui/ui_builder.h"

namespace wrapple {

namespace {
MusicController* Music(MusicController* own) {
  return own ? own : MusicController::instance.get();
}
}  // namespace

void IntroPanel::EventPlaySound() {
  if (currentSound >= static_cast<int>(soundIntro.size())) {
    // The template's animation asks for more lines than it was given clips.
    Debug::LogError("=====" + gameObject().name + " has no voice clip " +
                    std::to_string(currentSound) + "=====");
  } else if (MusicController* music = Music(soundController)) {
    music->PlaySoundIntro(soundIntro, currentSound);
  }
  ++currentSound;
}

void IntroPanel::EventIntroPanel() {
  closeAt_ = engine().time().time + kCloseDelay;
}

// The wait is counted here rather than in a routine: closing switches this object off, which
// would stop a routine of its own from inside. Game time stands still while the game is paused.
void IntroPanel::Update() {
  if (closeAt_ && engine().time().time >= *closeAt_) {
    closeAt_.reset();
    CloseMeButPlayMusic();
  }
}

void IntroPanel::OnDisable() {
  PopUpProperties::OnDisable();
  closeAt_.reset();  // closed some other way first
}

void IntroPanel::CloseMeButPlayMusic() {
  if (MusicController* music = Music(soundController)) {
    music->PlaySoundBG(true, 1);
    if (music->music) music->music->volume = 1;
  }
  CloseMe();
}

void IntroPanel::RegisterAnimationEvents(AnimationEventTable& table) {
  PopUpProperties::RegisterAnimationEvents(table);
  table.Add("EventPlaySound", [this] { EventPlaySound(); });
  table.Add("EventIntroPanel", [this] { EventIntroPanel(); });
  table.Add("CloseMeButPlayMusic", [this] { CloseMeButPlayMusic(); });
}

namespace {

// One intro: its title, three tips with a picture each, and the voice line of each tip.
struct IntroContent {
  const char* path;
  const char* titleTerm;
  struct Tip {
    const char* picture;
    const char* term;
    const char* voice;
  };
  Tip tips[3];
};

constexpr IntroContent kIntros[] = {
    {"IntroPanel_0",
     "intro",
     {{"art/hands/hand0.svg", "intro0_tip1", "voice_1"},
      {"art/level/gem.svg", "intro0_tip2", "voice_2"},
      {"art/level/spikes.svg", "intro0_tip3", "voice_3"}}},
    {"IntroPanel_1",
     "intro1_title",
     {{"art/level/cannon.svg", "intro1_tip1", "voice_2"},
      {"art/level/blade.svg", "intro1_tip2", "voice_3"},
      {"art/level/star.svg", "intro1_tip3", "voice_4"}}},
    {"IntroPanel_2",
     "intro2_title",
     {{"art/level/blade.svg", "intro2_tip1", "voice_3"},
      {"art/level/crate.svg", "intro2_tip2", "voice_4"},
      {"art/level/fruit.svg", "intro2_tip3", "voice_1"}}},
};

// When each tip appears (and its voice line plays), and when the closing wait begins.
constexpr double kTipAt[] = {0.45, 1.55, 2.65};
constexpr double kCloseCueAt = 3.2;
constexpr double kTipFade = 0.3;

// A tip slides in from the left at its moment, with its picture beside its line.
void AddTip(Engine& e, Transform& card, const IntroContent::Tip& tip, int index) {
  GameObject* row = e.CreateGameObject("Tip" + std::to_string(index + 1), &card);
  ui::Place(*row, {0.5f, 0.68f - 0.19f * index}, {780, 190});
  ui::AddImage(e, row->transform(), "Picture", tip.picture, {0.0f, 0.5f}, {150, 150}, {85, 0});
  Text* line = ui::AddText(e, row->transform(), "Line", tip.term, 46, {0.22f, 0.24f, 0.32f, 1},
                           {0.0f, 0.5f}, {580, 180}, {480, 0});
  line->alignment = TextAnchor::MiddleLeft;
  auto* slide = row->AddComponent<Animator>();
  AnimationClip in;
  const double at = kTipAt[index];
  in.duration = at + kTipFade;
  in.curves.push_back(
      {"position.x", FloatCurve({{0, -1400}, {at, -1400, Ease::OutQuad}, {at + kTipFade, 0}})});
  slide->AddState("TipIn", in);
  slide->defaultState = "TipIn";
}

GameObject* BuildIntro(Engine& e, Transform* parent, const IntroContent& content) {
  GameObject* root = e.CreateGameObject(content.path, parent);
  auto* intro = root->AddComponent<IntroPanel>();
  ui::BuildPopupFrame(e, parent, content.path, *intro, content.titleTerm);
  Transform& card = *root->transform().Find("Card");

  auto& clips = GameClips(e);
  for (int i = 0; i < 3; ++i) {
    AddTip(e, card, content.tips[i], i);
    intro->soundIntro.push_back(clips.Get(content.tips[i].voice));
  }
  ui::AddButton(e, card, "BtnOk", "art/ui/button_green.svg", "ok", {0.5f, 0.0f}, {420, 150},
                {0, 140}, "CloseMeButPlayMusic", [intro] { intro->CloseMeButPlayMusic(); });

  // The card pops in; the popup's own timeline speaks each tip and then starts the close.
  auto* pop = card.gameObject().AddComponent<Animator>();
  AnimationClip popIn;
  popIn.duration = 0.35;
  popIn.curves.push_back({"scale", FloatCurve({{0, 0.6f, Ease::OutQuad}, {0.35, 1}})});
  pop->AddState("PopIn", popIn);
  pop->defaultState = "PopIn";

  auto* timeline = root->AddComponent<Animator>();
  AnimationClip speak;
  speak.duration = kCloseCueAt;
  for (double at : kTipAt) speak.events.push_back({at, "EventPlaySound"});
  speak.events.push_back({kCloseCueAt, "EventIntroPanel"});
  timeline->AddState("Intro", speak);
  timeline->defaultState = "Intro";
  return root;
}

}  // namespace

void RegisterIntroTemplates(Engine& engine) {
  for (const IntroContent& content : kIntros)
    engine.resources().RegisterTemplate(content.path, [&content](Engine& e, Transform* parent) {
      return BuildIntro(e, parent, content);
    });
}

}  // namespace wrapple
