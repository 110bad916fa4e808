#include "game/character_template.h"

#include "engine/animation/animator.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/engine.h"
#include "engine/render/sprite_renderer.h"
#include "game/char_controller.h"
#include "hand/hand_control.h"
#include "ui/small_components.h"

namespace wrapple {

namespace {

// Above the skeleton (order 0) and the arm, so the hand always shows at the arm's end.
constexpr int kHandOrder = 3;
constexpr int kBubbleOrder = 1;

SpriteRenderer* AddSprite(GameObject& o, const char* path, Vector2 size, int order) {
  auto* s = o.AddComponent<SpriteRenderer>();
  s->sprite = path;
  s->size = size;
  s->sortingOrder = order;
  return s;
}

// The bubble sways gently while shown; closing pops it away and then hides it.
void AddBubbleAnimator(GameObject& bubble) {
  bubble.AddComponent<EndEvent>();
  auto* anim = bubble.AddComponent<Animator>();
  AnimationClip sway;
  sway.duration = 1.6;
  sway.loop = true;
  sway.curves.push_back(
      {"scale", FloatCurve({{0, 1, Ease::InOutSine}, {0.8, 1.05f, Ease::InOutSine}, {1.6, 1}})});
  sway.curves.push_back(
      {"rotation", FloatCurve({{0, 0, Ease::InOutSine}, {0.8, 3, Ease::InOutSine}, {1.6, 0}})});
  anim->AddState("canvasidea", std::move(sway));
  AnimationClip close;
  close.duration = 0.3;
  close.curves.push_back(
      {"scale", FloatCurve({{0, 1, Ease::OutQuad}, {0.08, 1.15f, Ease::InQuad}, {0.3, 0}})});
  close.curves.push_back({"rotation", FloatCurve({{0, 0}})});
  close.events.push_back({0.3, "EndEventDisableMe"});
  anim->AddState("canvasideaclose", std::move(close));
  anim->defaultState = "canvasidea";
}

GameObject* BuildCharacter(Engine& engine, Transform* parent) {
  GameObject* root = engine.CreateGameObject("Character", parent);
  auto* character = root->AddComponent<CharController>();

  GameObject* figure = engine.CreateGameObject("Skeleton", &root->transform());
  auto* sa = figure->AddComponent<SkeletonAnimation>();
  sa->skeletonPath = "characters/character";
  sa->startingAnimation = "idle";
  character->sa = sa;

  GameObject* bubble = engine.CreateGameObject("CanvasIdea", &root->transform());
  bubble->transform().localPosition = {0.95f, 2.95f, 0};
  AddSprite(*bubble, "art/character/idea_bubble.svg", {1.1f, 1.0f}, kBubbleOrder);
  AddBubbleAnimator(*bubble);
  character->objectDisable.push_back(bubble);

  GameObject* handRoot = engine.CreateGameObject("Hand", &root->transform());
  handRoot->transform().localPosition = {0.78f, 1.05f, 0};
  auto* hand = handRoot->AddComponent<HandControl>();
  GameObject* skin = engine.CreateGameObject("hand", &handRoot->transform());
  hand->spHand = AddSprite(*skin, "art/character/hand.svg", {0.5f, 0.4f}, kHandOrder);
  character->hand = hand;
  return root;
}

}  // namespace

void RegisterCharacterTemplate(Engine& engine) {
  engine.resources().RegisterTemplate("Character", BuildCharacter);
}

}  // namespace wrapple
