#include "game/obstacle_attach.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/level_builder.h"
#include "game/map_properties.h"
#include "game/obstacles.h"

namespace wrapple {

namespace {

constexpr float kDefaultSwingAngle = 30;  // degrees to each side
constexpr float kDefaultSwingSeconds = 1;

// Looks of the parts the map does not draw: the laser's emitters and the pendulum's rod.
constexpr Color kHousingColor{0.22f, 0.23f, 0.27f, 1};
constexpr Color kLensColor{1, 0.18f, 0.12f, 1};
constexpr Color kRodColor{0.3f, 0.3f, 0.34f, 1};
constexpr float kHousingSize = 0.34f;
constexpr float kLensRadius = 0.09f;
constexpr float kRodWidth = 0.07f;
constexpr float kHingeRadius = 0.09f;
constexpr int kOrderRod = 1;      // under the blade
constexpr int kOrderHousing = 3;  // over the beam's ends
constexpr int kOrderCap = 4;

Transform* ChildNamed(GameObject& g, const char* name) {
  return g.transform().Find(name);
}

Transform* RefTransform(const MapProperties& props, const std::string& name) {
  GameObject* g = props.GetObject(name);
  return g ? &g->transform() : nullptr;
}

// The builder hangs every stretching box from its fixed end as "box"; when several share an
// end, the one reaching this head is the one half way to it.
Collider* StretchingBox(Transform& origin, Transform& head, bool vertical) {
  Vector3 reach = origin.InverseTransformPoint(head.position());
  Collider* best = nullptr;
  float bestGap = std::numeric_limits<float>::max();
  for (Transform* child : origin.children()) {
    if (child->gameObject().name != "box") continue;
    auto* collider = child->gameObject().GetComponent<BoxCollider>();
    if (!collider) continue;
    float gap = vertical ? std::fabs(child->localPosition().y * 2 - reach.y)
                         : std::fabs(child->localPosition().x * 2 - reach.x);
    if (gap < bestGap) {
      bestGap = gap;
      best = collider;
    }
  }
  return best;
}

// A flat shape drawn in one colour, without a collider: the arm never bends around it.
void AddShape(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh, Color color,
              int order) {
  GameObject* g = parent.engine().CreateGameObject(name, &parent.transform());
  g->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  auto* look = g->AddComponent<MeshRenderer>();
  look->material = std::make_shared<Material>(name, color);
  look->sortingOrder = order;
}

// Each end of a beam gets an emitter, which stays in sight while a blinking beam is off.
void AddEmitters(ObjectLose& laser) {
  for (std::size_t i = 0; i < 2 && i < laser.pointMoves.size(); ++i) {
    if (!laser.pointMoves[i]) continue;
    GameObject* end = laser.engine().CreateGameObject("emitter", &laser.transform());
    end->transform().SetPosition(laser.pointMoves[i]->position());
    AddShape(*end, "housing", Mesh::Box({kHousingSize, kHousingSize}), kHousingColor,
             kOrderHousing);
    AddShape(*end, "lens", Mesh::Circle(kLensRadius), kLensColor, kOrderCap);
  }
}

// The rod runs from the hinge to the blade in the pivot's own space, so it swings with it.
void AddRod(GameObject& pivot, const Transform& blade) {
  GameObject* rod = pivot.engine().CreateGameObject("rod", &pivot.transform());
  auto* line = rod->AddComponent<LineRenderer>();
  line->useWorldSpace = false;
  line->color = kRodColor;
  line->width = kRodWidth;
  line->sortingOrder = kOrderRod;
  line->SetPositions({Vector3::zero(), blade.localPosition()});
  AddShape(pivot, "hinge", Mesh::Circle(kHingeRadius), kRodColor, kOrderCap);
}

// A pendulum swings on a pivot at its first waypoint, or in place without one. The pivot takes
// the swing so that the obstacle keeps the rotation it was drawn with.
Tween* AddSwing(GameObject& obstacle, const MapProperties& props, Transform* hinge) {
  Transform* holder = obstacle.transform().parent();
  GameObject* pivot = obstacle.engine().CreateGameObject(obstacle.name + " pivot", holder);
  pivot->transform().SetPosition(hinge ? hinge->position() : obstacle.transform().position());
  obstacle.transform().SetParent(&pivot->transform());
  if (hinge) AddRod(*pivot, obstacle.transform());
  auto* tween = pivot->AddComponent<Tween>();
  float angle = props.GetFloat("swingAngle", kDefaultSwingAngle);
  tween->fromAngle = -angle;
  tween->toAngle = angle;
  tween->duration = props.GetFloat("swingSeconds", kDefaultSwingSeconds);
  return tween;
}

void AttachDeadly(GameObject& g, const MapProperties& props) {
  auto* o = g.AddComponent<ObjectLose>();
  int kind = props.GetInt("typeObj", 0);
  if (kind < 0 || kind > static_cast<int>(TypeObj::ConLac)) {
    Debug::LogWarning("'" + g.name + "': typeObj " + std::to_string(kind) +
                      " is no obstacle kind; it stands still");
    kind = 0;
  }
  o->typeObj = static_cast<TypeObj>(kind);
  o->myParent = &g;
  o->speed = props.GetFloat("speed", 0);
  o->loseAnimName = props.GetString("loseAnimName", "finishToLose1");
  o->disableWhenLose = props.GetBool("disableWhenLose", false);
  o->laserStatic = props.GetBool("laserStatic", false);
  o->cannotcalculateZAxis = props.GetBool("cannotcalculateZAxis", false);
  o->dirShot = props.GetInt("dirShot", 0);
  o->distance = props.GetFloat("distance", 0);
  for (int i = 0;; ++i) {
    std::string name = "pointMoves" + std::to_string(i);
    if (!props.Has(name)) break;
    o->pointMoves.push_back(RefTransform(props, name));
  }
  o->sp = ChildNamed(g, "sp");
  if (Transform* line = ChildNamed(g, "line"))
    o->line = line->gameObject().GetComponent<LineRenderer>();
  if (Transform* warning = ChildNamed(g, "warning"))
    o->lineWarning = warning->gameObject().GetComponent<LineRenderer>();
  if (Transform* shimmer = ChildNamed(g, "shimmer")) o->shimmer = &shimmer->gameObject();
  o->myBoxOrigin = RefTransform(props, "myBoxOrigin");

  switch (o->typeObj) {
    case TypeObj::Laser:
      o->boxNormalScale = g.GetComponent<Collider>();
      AddEmitters(*o);
      break;
    case TypeObj::MoveScaleBox:
      if (o->myBoxOrigin)
        o->boxNormalScale = StretchingBox(*o->myBoxOrigin, g.transform(), o->dirShot != 0);
      if (o->boxNormalScale) {
        // A touch of the box is a catch by this obstacle, with its lose animation.
        auto* box = o->boxNormalScale->gameObject().AddComponent<ObjectLose>();
        box->partOf = o;
        box->loseAnimName = o->loseAnimName;
        box->disableWhenLose = o->disableWhenLose;
        box->myParent = &box->gameObject();
      }
      break;
    case TypeObj::ConLac: {
      Tween* swing = AddSwing(g, props, o->pointMoves.empty() ? nullptr : o->pointMoves[0]);
      o->myParent = &swing->gameObject();
      break;
    }
    default:
      break;
  }
}

void AttachShooter(GameObject& g, const MapProperties& props) {
  auto* shooter = g.AddComponent<ObjectShot>();
  shooter->pointStart = RefTransform(props, "pointStart");
  shooter->timeDelayShot = props.GetFloat("timeDelayShot", 0);
  if (GameObject* projectile = props.GetObject("objectLost"))
    shooter->objectLost = projectile->GetComponent<ObjectLose>();
  if (!shooter->objectLost)
    Debug::LogWarning("shooter '" + g.name + "' has no projectile; it never fires");
}

void AttachCrate(GameObject& crate) {
  if (crate.transform().childCount() == 0) return;
  GameObject& outline = crate.transform().GetChild(0)->gameObject();
  outline.AddComponent<BoxDetectedWrap>()->outlineLook = outline.GetComponent<MeshRenderer>();
}

}  // namespace

void AttachObstacles(GameObject& levelRoot) {
  if (Transform* deadly = ChildNamed(levelRoot, "boxlose")) {
    // A copy: pendulums move under pivots that join the same parent.
    std::vector<Transform*> children = deadly->children();
    for (Transform* child : children)
      if (auto* props = child->gameObject().GetComponent<MapProperties>();
          props && child->gameObject().CompareTag("LoseObj"))
        AttachDeadly(child->gameObject(), *props);
    // Shooters after their projectiles, which name them back.
    for (Transform* child : children)
      if (auto* props = child->gameObject().GetComponent<MapProperties>();
          props && props->className == "shooter")
        AttachShooter(child->gameObject(), *props);
    for (Transform* child : children)
      if (auto* o = child->gameObject().GetComponent<ObjectLose>())
        if (auto* props = child->gameObject().GetComponent<MapProperties>())
          if (GameObject* shooter = props->GetObject("myObjectShot"))
            o->myObjectShot = shooter->GetComponent<ObjectShot>();
  }
  if (Transform* crates = ChildNamed(levelRoot, "boxnormal"))
    for (Transform* crate : crates->children()) AttachCrate(crate->gameObject());
}

void RegisterObstacles(Engine& engine) {
  AddLevelBuildStep(engine, AttachObstacles);
}

}  // namespace wrapple
