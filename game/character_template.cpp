#include "game/character_template.h"

#include "engine/animation/animator.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/animation/skeleton_data.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/char_controller.h"
#include "hand/hand_control.h"
#include "hand/rope.h"
#include "ui/small_components.h"

namespace wrapple {

namespace {

// Above the skeleton (order 0) and the arm, so the hand always shows at the arm's end.
constexpr int kHandOrder = 3;
constexpr int kBubbleOrder = 1;
constexpr Vector3 kHandAt{0.78f, 1.05f, 0};
constexpr Vector2 kHandSize{0.5f, 0.4f};
// Where the arm leaves the sleeve when the skeleton has no "ropeStart" bone.
constexpr Vector3 kShoulderAt{0.43f, 1.26f, 0};
constexpr int kArmPieceLimit = 200;
// The arm is skin coloured; a long arm warns in orange before it turns pure red.
constexpr Color kArmSkin{249 / 255.0f, 197 / 255.0f, 155 / 255.0f, 1};
constexpr Color kArmWarning{1, 0.55f, 0.1f, 1};
// The hand picture points its fingers along +x, the direction the finger angle is taken from.
constexpr float kHandRotationOffset = 0;
constexpr const char* kShoulderBone = "ropeStart";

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

// The hand is moved by the game, not by physics; its box meets goals and dangers. On the arm's
// layer, so the arm never bends around its own hand.
void AddHandBody(GameObject& handRoot, HandControl& hand) {
  handRoot.layer = LayerMask::kRope;
  auto* body = handRoot.AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  auto* box = handRoot.AddComponent<BoxCollider>();
  box->SetSize({kHandSize.x, kHandSize.y, 1});
  hand.box = box;
}

// Where the arm leaves the sleeve in the skeleton's setup pose; the follower takes it on from
// there as the skeleton animates.
Vector3 ShoulderPoint(Engine& engine, SkeletonAnimation& sa) {
  sa.SetSkeletonData(SkeletonData::Load(engine.resources(), sa.skeletonPath));
  if (Bone* bone = sa.skeleton().FindBone(kShoulderBone))
    return {bone->world.tx, bone->world.ty, 0};
  Debug::LogWarning("Character skeleton '" + sa.skeletonPath + "' has no '" + kShoulderBone +
                    "' bone; the arm starts at the default shoulder");
  return kShoulderAt;
}

// The arm runs from the shoulder to the hand. The shoulder follows the figure's bone until a
// carrying goal hangs the figure on it: winding the arm in from the shoulder's end then pulls
// the figure along the arm, and the shoulder takes it back to the start.
void AddArm(Engine& engine, GameObject& root, GameObject& figure, SkeletonAnimation& sa,
            HandControl& hand) {
  GameObject* shoulder = engine.CreateGameObject(kShoulderBone, &root.transform());
  shoulder->transform().SetLocalPosition(figure.transform().localPosition() +
                                         ShoulderPoint(engine, sa));
  auto* follower = shoulder->AddComponent<BoneFollower>();
  follower->skeletonAnimation = &sa;
  follower->boneName = kShoulderBone;
  GameObject* armObject = engine.CreateGameObject("Rope", &root.transform());
  auto* arm = armObject->AddComponent<Rope>();
  arm->_frontEnd = shoulder->ref();
  arm->_backEnd = hand.gameObject().ref();
  arm->_ignoreLayer = "Rope";
  arm->MaxPieceCount = kArmPieceLimit;
  arm->_material = std::make_shared<Material>("arm", kArmSkin);
  hand._ropeEntity = arm;
  hand.colorHand = kArmSkin;
  hand.colorRed = kArmWarning;
  hand.rotationOffset = kHandRotationOffset;
  hand.hero = &figure;
  hand.backEnd = shoulder;
  hand.posOriginal = engine.CreateGameObject("posOriginal", &hand.transform());
  hand.pivot = engine.CreateGameObject("pivot", &root.transform());
  hand.pivot->transform().SetLocalPosition(kHandAt);
}

GameObject* BuildCharacter(Engine& engine, Transform* parent) {
  GameObject* root = engine.CreateGameObject("Character", parent);

  GameObject* figure = engine.CreateGameObject("Skeleton", &root->transform());
  auto* sa = figure->AddComponent<SkeletonAnimation>();
  sa->skeletonPath = "characters/character";
  sa->startingAnimation = "idle";

  GameObject* bubble = engine.CreateGameObject("CanvasIdea", &root->transform());
  bubble->transform().SetLocalPosition({0.95f, 2.95f, 0});
  AddSprite(*bubble, "art/character/idea_bubble.svg", {1.1f, 1.0f}, kBubbleOrder);
  AddBubbleAnimator(*bubble);

  GameObject* handRoot = engine.CreateGameObject("Hand", &root->transform());
  handRoot->transform().SetLocalPosition(kHandAt);
  auto* hand = handRoot->AddComponent<HandControl>();
  GameObject* skin = engine.CreateGameObject("hand", &handRoot->transform());
  hand->hand = skin;
  hand->spHand = AddSprite(*skin, "art/character/hand.svg", kHandSize, kHandOrder);
  // Half the picture's diagonal: turned any way, the whole hand stays on the screen.
  hand->handRadius = 0.5f * kHandSize.magnitude();
  AddHandBody(*handRoot, *hand);
  AddArm(engine, *root, *figure, *sa, *hand);

  // Added last: waking, the character wakes the hand, which takes the arm's renderer as its
  // ropeLite, and the arm makes that renderer when it wakes itself.
  auto* character = root->AddComponent<CharController>();
  character->sa = sa;
  character->objectDisable.push_back(bubble);
  character->hand = hand;
  return root;
}

}  // namespace

bool BoneFollower::Follow() {
  if (!skeletonAnimation) return false;
  const Bone* bone = skeletonAnimation->skeleton().FindBone(boneName);
  if (!bone) return false;
  Transform& figure = skeletonAnimation->transform();
  Vector3 at = figure.TransformPoint({bone->world.tx, bone->world.ty, 0});
  Vector3 here = transform().position();
  bool carried = false;
  for (Transform* t = &figure; t && !carried; t = t->parent()) carried = t == &transform();
  if (carried) {
    // A skeleton hung on this object hangs by the bone: it moves, not the object, which
    // chasing the bone would push away for ever.
    Vector3 p = figure.position();
    figure.SetPosition({p.x + here.x - at.x, p.y + here.y - at.y, p.z});
  } else {
    transform().SetPosition({at.x, at.y, here.z});
  }
  return true;
}

void RegisterCharacterTemplate(Engine& engine) {
  engine.resources().RegisterTemplate("Character", BuildCharacter);
}

}  // namespace wrapple
