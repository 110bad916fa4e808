/*
 * Turns a parsed level map into a tree of game objects under one root. BuildLevel checks the map,
 * logs what the check found and stops on an error; BuildCheckedLevel skips the check, runs a
 * Builder and then hands the finished root to the registered build steps in the order they were
 * added. Within the Builder, the one-off parts (hint, pointer, named points) come first, then the
 * crates, hazards and goals of the layers, then the stretching boxes, which need objects already
 * built, and the character last. Builder methods share the root and its three group objects, so
 * those must exist before anything is placed.
 */
#include "game/level_builder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/level_looks.h"
#include "game/level_schema.h"
#include "game/map_properties.h"

namespace wrapple {

namespace {

// Looks.
constexpr Color kCrateColor{0.72f, 0.5f, 0.27f, 1};
constexpr Color kOutlineColor{1, 0.92f, 0.25f, 1};
constexpr Color kHazardColor{0.42f, 0.44f, 0.5f, 1};
constexpr Color kLaserColor{1, 0.18f, 0.12f, 0.95f};
constexpr Color kLaserWarningColor{1, 0.45f, 0.4f, 0.55f};
constexpr Color kRodColor{0.3f, 0.3f, 0.34f, 1};
constexpr Color kHintColor{1, 1, 1, 0.75f};
constexpr float kOutlineMargin = 0.08f;    // world units around a crate
constexpr float kPointPictureSize = 0.8f;  // a picture drawn on a point
constexpr float kHintWidth = 0.12f;
constexpr float kRodWidth = 0.08f;
constexpr float kDefaultBoxWidth = 0.3f;

// Default pictures: an object's `sprite` property replaces the one its kind would get.
const char* kArtSpikes = "art/level/spikes.svg";
const char* kArtBlade = "art/level/blade.svg";
const char* kArtBullet = "art/level/bullet.svg";
const char* kArtCannon = "art/level/cannon.svg";
const char* kArtPointer = "art/level/pointer.svg";
// Indexed by the same goal number as kGoalClasses, so the two lists must keep the same order.
const char* kGoalArt[] = {"art/level/star.svg", "art/level/gem.svg", "art/level/fruit.svg"};

// Drawing order within the level.
constexpr int kOrderOutline = -1;
// One above the outline, so the grown outline mesh shows merely as a rim of kOutlineMargin around
// the crate.
constexpr int kOrderCrate = 0;
constexpr int kOrderPicture = 1;
// Goals and cannons are drawn at this order too, not just deadly objects.
constexpr int kOrderHazard = 2;
constexpr int kOrderHint = 5;
constexpr int kOrderPointer = 6;

// An unnamed object with id 12 and prefix "box" becomes "box12"; a name given in the map is kept
// as it is, even if another object has it too.
std::string BuiltName(const MapObject& o, const std::string& prefix) {
  return o.name.empty() ? prefix + std::to_string(o.id) : o.name;
}

// Builds one level from one map. It keeps a reference to the map and pointers to its objects, so
// the map must outlive it and stay unchanged meanwhile. Use a fresh Builder for each level:
// scalingBoxes_ isn't cleared after Build.
class Builder {
 public:
  Builder(Engine& engine, const LevelMap& map) : engine_(engine), map_(map) {
    // One material of each sort serves the whole level, so changing it through one crate changes
    // the look of the others as well.
    crate_ = std::make_shared<Material>("crate", kCrateColor);
    outline_ = std::make_shared<Material>("crate outline", kOutlineColor);
    hazard_ = std::make_shared<Material>("hazard", kHazardColor);
  }

  GameObject* Build(Transform* parent) {
    std::string stem = std::filesystem::path(map_.file).stem().string();
    root_ = engine_.CreateGameObject(stem, parent);
    auto* props = root_->AddComponent<MapProperties>();
    props->properties = map_.properties;

    crates_ = Group(kLayerCrates);
    deadly_ = Group(kLayerDeadly);
    goals_ = Group(kLayerGoals);

    // Parts are gathered from all layers before anything is built, because each is created once
    // and by kind, wherever it was drawn. When two objects claim the same kind, the first in map
    // order wins.
    std::map<std::string, const MapObject*> parts;
    for (const MapLayer& layer : map_.layers)
      for (const MapObject& o : layer.objects) {
        Classified c = Classify(layer.name, o);
        if (c.role == Role::Part && !parts.count(c.kind)) parts[c.kind] = &o;
      }
    // Called even with no hint in the map: the level then still has a "hint" object with an empty
    // line. The pointer, by contrast, exists only if the map has one.
    BuildHint(parts.count("hint") ? parts["hint"] : nullptr);
    if (parts.count("tut")) BuildPointer(*parts["tut"]);
    for (const char* name : kLevelPoints) {
      const MapObject* o = parts.count(name) ? parts[name] : nullptr;
      // A point the map doesn't have still gets an empty object of that name, so a lookup by name
      // finds something, though without MapProperties.
      GameObject* point = o ? Placed(root_->transform(), name, *o) : Group(name);
      if (o) Finish(*point, *o);
    }

    for (const MapLayer& layer : map_.layers)
      for (const MapObject& o : layer.objects) BuildObject(Classify(layer.name, o), o);
    // Has to follow the loop above: a box looks up its fixed end among the built objects, and that
    // end may come later in the map than the head.
    for (auto& [box, o] : scalingBoxes_) BuildScalingBox(*box, *o);

    BuildCharacter(parts.count("character") ? parts["character"] : nullptr);
    return root_;
  }

 private:
  GameObject* Group(const std::string& name) {
    return engine_.CreateGameObject(name, &root_->transform());
  }

  GameObject* Placed(Transform& parent, const std::string& name, const MapObject& o) {
    GameObject* g = engine_.CreateGameObject(name, &parent);
    MapPlacement p = map_.Place(o);
    // Position and rotation are local, taken from the map's placement, so the parent should sit at
    // the root's origin for the object to land where it was drawn. The groups are created without
    // an offset of their own.
    g->transform().SetLocalPosition({p.position.x, p.position.y, 0});
    g->transform().SetLocalRotation(Quaternion::Euler(0, 0, p.rotation));
    return g;
  }

  // Every object built from the map carries its class and properties, and its visibility.
  MapProperties& Finish(GameObject& g, const MapObject& o) {
    auto* props = g.AddComponent<MapProperties>();
    props->className = o.className;
    props->mapId = o.id;
    props->properties = o.properties;
    // A hidden object is still built and then switched off, so later code can find it and switch
    // it on.
    if (!o.visible) g.SetActive(false);
    return *props;
  }

  SpriteRenderer* Picture(GameObject& g, const std::string& art, Vector2 size, int order) {
    auto* s = g.AddComponent<SpriteRenderer>();
    s->sprite = art;
    s->size = size;
    s->sortingOrder = order;
    return s;
  }

  // The shape's size as a picture: a point gets `pointSize`.
  Vector2 PictureSize(const MapObject& o, float pointSize) const {
    if (o.shape == MapShape::Point) return {pointSize, pointSize};
    return map_.Place(o).size;
  }

  // The mesh of the drawn shape, grown by `margin` on each side: a 2 x 1 rectangle with 0.08
  // becomes 2.16 x 1.16. An ellipse becomes a circle from its width alone, the height being
  // ignored. A point has no case of its own and would fall to the box, so callers that accept
  // points handle them first.
  std::shared_ptr<Mesh> ShapeMesh(const MapObject& o, float margin) const {
    Vector2 size = map_.Place(o).size;
    switch (o.shape) {
      case MapShape::Ellipse:
        return Mesh::Circle(size.x * 0.5f + margin);
      case MapShape::Polygon:
        return Mesh::ExtrudedPolygon(margin > 0 ? GrowPolygon(map_.LocalPoints(o), margin)
                                                : map_.LocalPoints(o));
      default:
        return Mesh::Box({size.x + 2 * margin, size.y + 2 * margin});
    }
  }

  // The trigger volume of a deadly object or goal, as Tiled drew it.
  void AddTrigger(GameObject& g, const MapObject& o, float pointSize) {
    Collider* c = nullptr;
    Vector2 size = map_.Place(o).size;
    if (o.shape == MapShape::Rectangle) {
      auto* box = g.AddComponent<BoxCollider>();
      box->SetSize({size.x, size.y, 1});
      c = box;
    } else if (o.shape == MapShape::Polygon) {
      // The mesh filter added here is what AddSweepMesh later finds, so a polygon's trigger and
      // sweep mesh are one and the same.
      auto mesh = ShapeMesh(o, 0);
      g.AddComponent<MeshFilter>()->sharedMesh = mesh;
      auto* meshCollider = g.AddComponent<MeshCollider>();
      meshCollider->SetSharedMesh(mesh);
      c = meshCollider;
    } else {
      auto* sphere = g.AddComponent<SphereCollider>();
      // `pointSize` is a diameter, as in PictureSize, so a point's trigger matches the width of
      // its picture.
      sphere->SetRadius(o.shape == MapShape::Point ? pointSize * 0.5f : size.x * 0.5f);
      c = sphere;
    }
    c->isTrigger = true;
  }

  // The arm finds what it sweeps across by the object's mesh, so a deadly shape carries one
  // matching its trigger, unseen: its picture is what the player sees.
  void AddSweepMesh(GameObject& g, const MapObject& o, float pointSize) {
    // Relies on AddTrigger having run first: a polygon has its filter by then. Called the other
    // way round, a polygon would get a plain box here and a second filter afterwards.
    if (!g.GetComponent<MeshFilter>()) {
      Vector2 size = map_.Place(o).size;
      std::shared_ptr<Mesh> mesh = o.shape == MapShape::Point     ? Mesh::Circle(pointSize * 0.5f)
                                   : o.shape == MapShape::Ellipse ? Mesh::Circle(size.x * 0.5f)
                                                                  : Mesh::Box({size.x, size.y});
      g.AddComponent<MeshFilter>()->sharedMesh = mesh;
    }
    g.AddComponent<MeshRenderer>()->SetEnabled(false);
  }

  void BuildObject(const Classified& c, const MapObject& o) {
    // An object whose shape doesn't suit its role is left out without a log line here; the rest of
    // the level is still built.
    if (!ShapeProblem(c.role, o).empty()) return;
    switch (c.role) {
      case Role::Crate:
        return BuildCrate(o);
      case Role::Deadly:
        return BuildDeadly(o);
      case Role::Goal:
        return BuildGoal(o, GoalIndex(c.kind));
      case Role::Waypoint:
        // Waypoints sit beside the hazards in the deadly group but get no tag, trigger or picture;
        // they just mark a place and carry their properties.
        Finish(*Placed(deadly_->transform(), BuiltName(o, "point"), o), o);
        return;
      case Role::Shooter: {
        GameObject* g = Placed(deadly_->transform(), BuiltName(o, "shooter"), o);
        Finish(*g, o);
        // The picture goes on a child, leaving the shooter's own object with its placement and
        // properties.
        GameObject* sp = engine_.CreateGameObject("sp", &g->transform());
        Picture(*sp, StringOf(o, "sprite", kArtCannon), PictureSize(o, kPointPictureSize),
                kOrderHazard);
        return;
      }
      case Role::Part:
      case Role::Skip:
        return;
    }
  }

  void BuildCrate(const MapObject& o) {
    GameObject* g = Placed(crates_->transform(), BuiltName(o, "box"), o);
    g->tag = "boxnormal";
    auto mesh = ShapeMesh(o, 0);
    g->AddComponent<MeshFilter>()->sharedMesh = mesh;
    // Unlike the deadly objects and goals, the collider isn't made a trigger, so the crate stays a
    // solid obstacle with exactly the drawn shape, without the outline's margin.
    g->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
    auto* look = g->AddComponent<MeshRenderer>();
    look->material = crate_;
    look->sortingOrder = kOrderCrate;

    // The wrap outline is the crate's first child; it shows while the arm wraps the crate.
    GameObject* outline = engine_.CreateGameObject("outline", &g->transform());
    outline->AddComponent<MeshFilter>()->sharedMesh = ShapeMesh(o, kOutlineMargin);
    auto* ring = outline->AddComponent<MeshRenderer>();
    ring->material = outline_;
    ring->sortingOrder = kOrderOutline;
    ring->SetEnabled(false);

    std::string art = StringOf(o, "sprite", "");
    // A polygon crate keeps its flat mesh even when it names a sprite. The picture is added after
    // the outline, which must remain the first child.
    if (!art.empty() && o.shape != MapShape::Polygon) {
      GameObject* sp = engine_.CreateGameObject("sp", &g->transform());
      Picture(*sp, art, PictureSize(o, kPointPictureSize), kOrderPicture);
    }
    Finish(*g, o);
  }

  void BuildDeadly(const MapObject& o) {
    GameObject* g = Placed(deadly_->transform(), BuiltName(o, "lose"), o);
    g->tag = "LoseObj";
    AddTrigger(*g, o, kDeadlyPointSize);
    AddSweepMesh(*g, o, kDeadlyPointSize);
    MapProperties& props = Finish(*g, o);
    // The default goes into the component's copy of the properties, not into the map, so code
    // reading the built object can count on the key being there.
    if (!props.Has("loseAnimName"))
      props.properties["loseAnimName"] = std::string(kLoseAnimDefault);

    int kind = TypeObjOf(o);
    // A laser leaves before any picture is made, so it has no "sp" child; it keeps the tag,
    // trigger and sweep mesh added above.
    if (kind == kKindLaser) return BuildBeam(*g, o);
    // For example, a normal hazard drawn as a rectangle gets spikes, while the same kind drawn as
    // an ellipse gets the blade. A polygon has no default picture and is filled with the hazard
    // material unless it names a sprite.
    std::string fallback =
        kind == kKindShot ? kArtBullet
        : (kind == kKindNormal || kind == kKindTrapDisplay) && o.shape == MapShape::Rectangle
            ? kArtSpikes
            : kArtBlade;
    std::string art = StringOf(o, "sprite", o.shape == MapShape::Polygon ? "" : fallback);
    GameObject* sp = engine_.CreateGameObject("sp", &g->transform());
    if (!art.empty()) {
      Picture(*sp, art, PictureSize(o, kDeadlyPointSize), kOrderHazard);
      if (kind == kKindTrapDisplay) {
        // A second copy of the same picture lies over the first, fully transparent at the start,
        // and is handed to the Shimmer component.
        GameObject* shimmer = engine_.CreateGameObject("shimmer", &g->transform());
        SpriteRenderer* faint =
            Picture(*shimmer, art, PictureSize(o, kDeadlyPointSize), kOrderHazard);
        faint->color.a = 0;
        shimmer->AddComponent<Shimmer>()->picture = faint;
      }
    } else {
      sp->AddComponent<MeshFilter>()->sharedMesh = ShapeMesh(o, 0);
      auto* look = sp->AddComponent<MeshRenderer>();
      look->material = hazard_;
      look->sortingOrder = kOrderHazard;
    }
    // Only noted here; Build finishes these once the other objects exist.
    if (kind == kKindMoveScaleBox) scalingBoxes_.emplace_back(g, &o);
  }

  // World position of the map object that `property` refers to. It reads the map rather than the
  // scene, so the waypoint need not be built yet. A reference that finds nothing gives the
  // object's own position; a beam with both ends missing thus shrinks to a point.
  Vector3 WaypointPosition(const MapObject& o, const std::string& property) const {
    const MapObject* w = map_.FindObject(RefOf(o, property));
    Vector2 p = w ? map_.Place(*w).position : map_.Place(o).position;
    Vector3 local{p.x, p.y, 0};
    return root_->transform().TransformPoint(local);
  }

  LineRenderer* Line(GameObject& owner, Color color, float width, const char* name = "line") {
    GameObject* g = engine_.CreateGameObject(name, &owner.transform());
    auto* line = g->AddComponent<LineRenderer>();
    line->color = color;
    line->width = width;
    line->sortingOrder = kOrderHazard;
    return line;
  }

  // A laser's beam runs between its two waypoints, as wide as the drawn shape is thin.
  void BuildBeam(GameObject& g, const MapObject& o) {
    Vector2 size = PictureSize(o, kDeadlyPointSize);
    float width = std::max(0.04f, std::min(size.x, size.y));
    LineRenderer* beam = Line(g, kLaserColor, width);
    Vector3 a = WaypointPosition(o, "pointMoves0"), b = WaypointPosition(o, "pointMoves1");
    beam->SetPositions({{a.x, a.y, -0.001f}, {b.x, b.y, -0.001f}});
    // What a blinking beam flickers with before it comes on; it catches nothing.
    LineRenderer* warning = Line(g, kLaserWarningColor, width * 0.6f, "warning");
    warning->SetPositions({{a.x, a.y, -0.001f}, {b.x, b.y, -0.001f}});
    warning->SetEnabled(false);
  }

  // A stretching box hangs from its fixed end (myBoxOrigin) and reaches to the moving head.
  void BuildScalingBox(GameObject& head, const MapObject& o) {
    GameObject* origin = MapProperties::FindInLevel(*root_, RefOf(o, "myBoxOrigin"));
    // Without its fixed end the head stays in the level as an ordinary deadly object, with no rod
    // and no box.
    if (!origin) return;
    Vector3 from = origin->transform().position(), to = head.transform().position();
    LineRenderer* rod = Line(head, kRodColor, kRodWidth);
    rod->SetPositions({from, to});
    rod->sortingOrder = kOrderPicture;  // under the head

    bool vertical = FloatOf(o, "dirShot", 0) != 0;
    float cross = FloatOf(o, "boxWidth", kDefaultBoxWidth);
    // Measured in the origin's own space because the box is its child. With the head at (0, -3), a
    // vertical box of width 0.3 gets scale (0.3, 3, 1) and position (0, -1.5, 0), so it spans from
    // origin to head. `dirShot` picks the axis, and any offset across it is dropped.
    Vector3 d = origin->transform().InverseTransformPoint(to);
    GameObject* box = engine_.CreateGameObject("box", &origin->transform());
    box->tag = "LoseObj";
    box->transform().SetLocalScale(vertical ? Vector3{cross, std::fabs(d.y), 1}
                                            : Vector3{std::fabs(d.x), cross, 1});
    box->transform().SetLocalPosition(vertical ? Vector3{0, d.y * 0.5f, 0}
                                               : Vector3{d.x * 0.5f, 0, 0});
    // Collider and mesh keep their default size and take their extent from the transform's scale,
    // so stretching the box stretches both together.
    box->AddComponent<BoxCollider>()->isTrigger = true;
    box->AddComponent<MeshFilter>()->sharedMesh = Mesh::Box();
    auto* look = box->AddComponent<MeshRenderer>();
    look->material = hazard_;
    look->sortingOrder = kOrderPicture;
  }

  void BuildGoal(const MapObject& o, int goal) {
    GameObject* g = Placed(goals_->transform(), BuiltName(o, kGoalClasses[goal]), o);
    // The tag is the goal's class name, and `goal` also picks the default picture, so it must be a
    // valid index into both lists.
    g->tag = kGoalClasses[goal];
    AddTrigger(*g, o, kGoalPointSize);
    Picture(*g, StringOf(o, "sprite", kGoalArt[goal]), PictureSize(o, kGoalPointSize),
            kOrderHazard);
    Finish(*g, o);
  }

  void BuildHint(const MapObject* o) {
    GameObject* hint = Group("hint");
    auto* line = hint->AddComponent<LineRenderer>();
    line->color = kHintColor;
    line->width = kHintWidth;
    line->sortingOrder = kOrderHint;
    if (!o) return;
    Finish(*hint, *o);
    if (o->shape != MapShape::Polyline) return;
    std::vector<Vector3> positions;
    std::vector<Vector2> points = map_.WorldPoints(*o);
    // Each corner also becomes a child "point0", "point1" and so on, in drawing order. The line
    // takes their world positions, which include wherever the root stands at this moment; it isn't
    // updated here if the level moves later.
    for (std::size_t i = 0; i < points.size(); ++i) {
      GameObject* p = engine_.CreateGameObject("point" + std::to_string(i), &hint->transform());
      p->transform().SetLocalPosition({points[i].x, points[i].y, 0});
      positions.push_back(p->transform().position());
    }
    line->SetPositions(std::move(positions));
  }

  void BuildPointer(const MapObject& o) {
    GameObject* tut = Placed(root_->transform(), "tut", o);
    Picture(*tut, StringOf(o, "sprite", kArtPointer), PictureSize(o, 1.2f), kOrderPointer);
    Finish(*tut, o);
  }

  void BuildCharacter(const MapObject* o) {
    // The character comes from a registered template. If there is none, an empty object takes its
    // name so that the level still loads, with a warning in the log.
    GameObject* character = engine_.Instantiate("Character", &root_->transform());
    if (!character) {
      engine_.logger().Write(LogLevel::Warning,
                             map_.file +
                                 ": no 'Character' template is registered; the level "
                                 "has an empty placeholder character");
      character = engine_.CreateGameObject("Character", &root_->transform());
    }
    if (!o) return;
    MapPlacement p = map_.Place(*o);
    // Only the position is taken from the map; a rotation drawn there is not applied, unlike for
    // objects made by Placed. With no character object in the map, the template's own placement
    // stands.
    character->transform().SetLocalPosition({p.position.x, p.position.y, 0});
    Finish(*character, *o);
  }

  Engine& engine_;
  const LevelMap& map_;
  std::shared_ptr<Material> crate_, outline_, hazard_;
  GameObject* root_ = nullptr;
  GameObject* crates_ = nullptr;
  GameObject* deadly_ = nullptr;
  GameObject* goals_ = nullptr;
  // Heads of stretching boxes with their map objects, filled by BuildDeadly and worked off at the
  // end of Build.
  std::vector<std::pair<GameObject*, const MapObject*>> scalingBoxes_;
};

// The steps other parts add to every level built.
class LevelBuildSteps : public EngineSystem {
 public:
  explicit LevelBuildSteps(Engine& /*engine*/) {}
  std::vector<std::function<void(GameObject&)>> steps;
};

}  // namespace

// Expects a map that has already passed CheckLevelMap, since it doesn't look at the result itself.
// The build scope stays open until the return, so it covers the added steps as well as the
// Builder's work.
GameObject* BuildCheckedLevel(Engine& engine, const LevelMap& map, Transform* parent) {
  Engine::BuildScope scope(engine);
  GameObject* root = Builder(engine, map).Build(parent);
  // Steps see the complete level, character included. A step must not add another one while it
  // runs, as that could reallocate the list being walked.
  for (auto& step : engine.GetSystem<LevelBuildSteps>().steps) step(*root);
  return root;
}

// Warnings are logged even when the map is then refused. On an error nothing is created and the
// result is null, so callers must test for it.
GameObject* BuildLevel(Engine& engine, const LevelMap& map, Transform* parent) {
  LevelCheck check = CheckLevelMap(map);
  for (const std::string& w : check.warnings) engine.logger().Write(LogLevel::Warning, w);
  if (!check.error.empty()) {
    engine.logger().Write(LogLevel::Error, check.error);
    return nullptr;
  }
  return BuildCheckedLevel(engine, map, parent);
}

// Applies to levels built from now on; one that already stands isn't touched. Adding the same step
// twice makes it run twice, and there is no call here to remove one, so whatever the step captures
// must live as long as levels are built.
void AddLevelBuildStep(Engine& engine, std::function<void(GameObject& root)> step) {
  engine.GetSystem<LevelBuildSteps>().steps.push_back(std::move(step));
}

}  // namespace wrapple
