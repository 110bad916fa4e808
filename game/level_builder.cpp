#include "game/level_builder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/map_properties.h"

namespace wrapple {

namespace {

// ---------------------------------------------------------------- what the game reads

constexpr const char* kLayerCrates = "boxnormal";
constexpr const char* kLayerDeadly = "boxlose";
constexpr const char* kLayerGoals = "boxWin";
constexpr const char* kLayerLevel = "level";

// The level's own parts: one object each, named as the level's children.
constexpr const char* kParts[] = {
    "character", "pointStart", "centerWinZoom", "centerLoseZoom", "centerLoseZoom2", "hint", "tut"};
constexpr const char* kPoints[] = {"pointStart", "centerWinZoom", "centerLoseZoom",
                                   "centerLoseZoom2"};
constexpr const char* kGoalClasses[] = {"WinObj", "WinObj2", "WinObj3"};

enum TypeObjKind { kNormal, kMove, kTrapDisplay, kShot, kMoveScaleBox, kLaser, kConLac, kKinds };
constexpr const char* kKindNames[] = {"Normal",       "Move",  "TrapDisplay", "Shot",
                                      "MoveScaleBox", "Laser", "ConLac"};

constexpr const char* kLoseAnimDefault = "finishToLose1";
constexpr const char* kWaypointPrefix = "pointMoves";

enum class Type { Bool, Int, Float, String, Object };

// The map's own properties: the level's tuning fields.
const std::map<std::string, Type> kMapProperties = {{"indexSoundFinishToLose", Type::Int},
                                                    {"indexSoundFinishToLose2", Type::Int},
                                                    {"indexSoundPopupLose", Type::Int},
                                                    {"indexSoundBtnLoseDisplay", Type::Int},
                                                    {"indexSoundFinishToWin", Type::Int},
                                                    {"indexSoundPopupWin", Type::Int},
                                                    {"indexSoundBtnWinDisplay", Type::Int},
                                                    {"maxZoomLose", Type::Float},
                                                    {"maxZoomWin", Type::Float},
                                                    {"speedZoom", Type::Float},
                                                    {"speedMoveCam", Type::Float}};

const std::map<std::string, Type> kDeadlyProperties = {{"typeObj", Type::Int},
                                                       {"speed", Type::Float},
                                                       {"loseAnimName", Type::String},
                                                       {"disableWhenLose", Type::Bool},
                                                       {"myObjectShot", Type::Object},
                                                       {"laserStatic", Type::Bool},
                                                       {"cannotcalculateZAxis", Type::Bool},
                                                       {"dirShot", Type::Int},
                                                       {"distance", Type::Float},
                                                       {"myBoxOrigin", Type::Object},
                                                       {"boxWidth", Type::Float},
                                                       {"swingAngle", Type::Float},
                                                       {"swingSeconds", Type::Float},
                                                       {"sprite", Type::String}};
const std::map<std::string, Type> kShooterProperties = {{"objectLost", Type::Object},
                                                        {"pointStart", Type::Object},
                                                        {"timeDelayShot", Type::Float},
                                                        {"sprite", Type::String}};
const std::map<std::string, Type> kSpriteOnly = {{"sprite", Type::String}};
const std::map<std::string, Type> kNoProperties = {};

// Looks.
constexpr Color kCrateColor{0.72f, 0.5f, 0.27f, 1};
constexpr Color kOutlineColor{1, 0.92f, 0.25f, 1};
constexpr Color kHazardColor{0.42f, 0.44f, 0.5f, 1};
constexpr Color kLaserColor{1, 0.18f, 0.12f, 0.95f};
constexpr Color kRodColor{0.3f, 0.3f, 0.34f, 1};
constexpr Color kHintColor{1, 1, 1, 0.75f};
constexpr float kOutlineMargin = 0.08f;  // world units around a crate
constexpr float kPointSize = 0.8f;       // a goal or picture drawn as a point
constexpr float kPointHazardSize = 0.5f;
constexpr float kHintWidth = 0.12f;
constexpr float kRodWidth = 0.08f;
constexpr float kDefaultBoxWidth = 0.3f;

const char* kArtSpikes = "art/level/spikes.svg";
const char* kArtBlade = "art/level/blade.svg";
const char* kArtBullet = "art/level/bullet.svg";
const char* kArtCannon = "art/level/cannon.svg";
const char* kArtPointer = "art/level/pointer.svg";
const char* kGoalArt[] = {"art/level/star.svg", "art/level/gem.svg", "art/level/fruit.svg"};

// Drawing order within the level.
constexpr int kOrderOutline = -1;
constexpr int kOrderCrate = 0;
constexpr int kOrderPicture = 1;
constexpr int kOrderHazard = 2;
constexpr int kOrderHint = 5;
constexpr int kOrderPointer = 6;

template <class List>
bool Contains(const List& list, const std::string& s) {
  return std::find(std::begin(list), std::end(list), s) != std::end(list);
}

bool IsPart(const std::string& s) {
  return Contains(kParts, s);
}

int GoalIndex(const std::string& cls) {
  for (int i = 0; i < 3; ++i)
    if (cls == kGoalClasses[i]) return i;
  return -1;
}

// ---------------------------------------------------------------- classifying objects

enum class Role { Skip, Crate, Deadly, Waypoint, Shooter, Goal, Part };

struct Classified {
  Role role = Role::Skip;
  std::string kind;  // the part's name, or the class
};

bool KnownLayer(const std::string& name) {
  return name == kLayerCrates || name == kLayerDeadly || name == kLayerGoals || name == kLayerLevel;
}

Classified Classify(const std::string& layer, const MapObject& o) {
  std::string kind = !o.className.empty() ? o.className : IsPart(o.name) ? o.name : "";
  if (!KnownLayer(layer)) return {Role::Skip, kind};
  if (IsPart(kind)) return {Role::Part, kind};
  if (layer == kLayerCrates && (kind.empty() || kind == "boxnormal")) return {Role::Crate, kind};
  if (layer == kLayerDeadly) {
    if (kind.empty() || kind == "LoseObj") return {Role::Deadly, kind};
    if (kind == "waypoint") return {Role::Waypoint, kind};
    if (kind == "shooter") return {Role::Shooter, kind};
  }
  if (layer == kLayerGoals) return {Role::Goal, kind};
  return {Role::Skip, kind};
}

std::string Describe(const MapObject& o) {
  std::string id = "(id " + std::to_string(o.id) + ")";
  return o.name.empty() ? "object " + id : "'" + o.name + "' " + id;
}

std::string BuiltName(const MapObject& o, const std::string& prefix) {
  return o.name.empty() ? prefix + std::to_string(o.id) : o.name;
}

bool IsCircle(const MapObject& o) {
  return std::fabs(o.width - o.height) <= 0.5f;
}

// Why an object's shape cannot make its role's collider; empty when it can.
std::string ShapeProblem(Role role, const MapObject& o) {
  if (role != Role::Crate && role != Role::Deadly && role != Role::Goal) return {};
  switch (o.shape) {
    case MapShape::Rectangle:
    case MapShape::Ellipse:
      if (o.width <= 0 || o.height <= 0) return "has no width or height";
      return {};
    case MapShape::Polygon:
      if (o.points.size() < 3) return "is a polygon of fewer than three corners";
      return {};
    case MapShape::Point:
      if (role == Role::Crate) return "is a point; draw crates as rectangles, ellipses or polygons";
      return {};
    case MapShape::Polyline:
      return "is a polyline; draw it as a rectangle, ellipse or polygon";
  }
  return {};
}

// The waypoints of a deadly object: pointMoves0, pointMoves1, ... in order, up to a gap.
std::vector<std::pair<std::string, const PropertyValue*>> Waypoints(const MapObject& o) {
  std::vector<std::pair<std::string, const PropertyValue*>> out;
  for (int i = 0;; ++i) {
    std::string name = kWaypointPrefix + std::to_string(i);
    auto it = o.properties.find(name);
    if (it == o.properties.end()) break;
    out.emplace_back(name, &it->second);
  }
  return out;
}

bool IsWaypointName(const std::string& name) {
  std::string prefix = kWaypointPrefix;
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool HasType(const PropertyValue& v, Type t) {
  switch (t) {
    case Type::Bool:
      return std::holds_alternative<bool>(v);
    case Type::Int:
      return std::holds_alternative<int>(v);
    case Type::Float:
      return std::holds_alternative<float>(v) || std::holds_alternative<int>(v);
    case Type::String:
      return std::holds_alternative<std::string>(v);
    case Type::Object:
      return std::holds_alternative<ObjectRef>(v);
  }
  return false;
}

const char* TypeName(Type t) {
  static constexpr const char* kNames[] = {"bool", "int", "float", "string", "object"};
  return kNames[static_cast<int>(t)];
}

int TypeObjOf(const MapObject& o) {
  auto it = o.properties.find("typeObj");
  if (it == o.properties.end()) return kNormal;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : kNormal;
}

std::string StringOf(const MapObject& o, const std::string& name, const std::string& fallback) {
  auto it = o.properties.find(name);
  if (it == o.properties.end()) return fallback;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

float FloatOf(const MapObject& o, const std::string& name, float fallback) {
  auto it = o.properties.find(name);
  if (it == o.properties.end()) return fallback;
  if (const float* f = std::get_if<float>(&it->second)) return *f;
  if (const int* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return fallback;
}

int RefOf(const MapObject& o, const std::string& name) {
  auto it = o.properties.find(name);
  if (it == o.properties.end()) return 0;
  const ObjectRef* v = std::get_if<ObjectRef>(&it->second);
  return v ? v->id : 0;
}

// ---------------------------------------------------------------- the check

class Checker {
 public:
  explicit Checker(const LevelMap& map) : map_(map) {}

  LevelCheck Run() {
    for (const std::string& w : map_.warnings) Warn(w);
    CheckMapProperties();
    for (const MapLayer& layer : map_.layers)
      for (const MapObject& o : layer.objects) roles_[o.id] = Classify(layer.name, o);

    std::map<std::string, const MapObject*> parts;
    int goals = 0;
    for (const MapLayer& layer : map_.layers) {
      if (!KnownLayer(layer.name)) {
        Warn("layer '" + layer.name + "' is not a level layer (boxnormal, boxlose, boxWin, " +
             "level); its " + std::to_string(layer.objects.size()) + " objects are skipped");
        continue;
      }
      for (const MapObject& o : layer.objects) {
        const Classified& c = roles_[o.id];
        if (c.role == Role::Skip) {
          Warn("layer '" + layer.name + "': " + Describe(o) +
               (c.kind.empty() ? " has no class" : " has the class '" + c.kind + "'") +
               ", which this layer does not use; skipped");
          continue;
        }
        if (std::string problem = ShapeProblem(c.role, o); !problem.empty()) {
          Warn(Describe(o) + " in layer '" + layer.name + "' " + problem + "; skipped");
          roles_[o.id].role = Role::Skip;
          continue;
        }
        CheckObject(c, o, parts, goals);
      }
    }
    for (const MapLayer& layer : map_.layers)
      for (const MapObject& o : layer.objects)
        if (roles_[o.id].role != Role::Skip) CheckReferences(o);
    for (const char* part : kParts)
      if (!parts.count(part) && std::string(part) != "tut") Warn(MissingPart(part));
    if (goals == 0)
      Warn("the boxWin layer has no goals: the level is won as soon as the hand comes back");
    return std::move(result_);
  }

 private:
  void Warn(const std::string& text) { result_.warnings.push_back(map_.file + ": " + text); }
  void Error(const std::string& text) {
    if (result_.error.empty()) result_.error = map_.file + ": " + text;
  }

  static std::string MissingPart(const std::string& part) {
    if (part == "character")
      return "no object of class 'character': the character stands at the middle of the map";
    if (part == "hint") return "no polyline of class 'hint': the level has no hint line";
    return "no point of class '" + part + "': it is placed at the middle of the map";
  }

  void CheckMapProperties() {
    for (const auto& [name, value] : map_.properties) {
      auto it = kMapProperties.find(name);
      if (it == kMapProperties.end())
        Warn("map property '" + name + "' is not one the level reads");
      else if (!HasType(value, it->second))
        Warn(std::string("map property '") + name + "' is " + PropertyTypeName(value) +
             "; the level reads " + TypeName(it->second) + ", so it keeps its default");
    }
  }

  void CheckTypes(const MapObject& o, const std::string& what,
                  const std::map<std::string, Type>& known) {
    for (const auto& [name, value] : o.properties) {
      Type type = Type::Object;
      if (auto it = known.find(name); it != known.end())
        type = it->second;
      else if (&known != &kDeadlyProperties || !IsWaypointName(name)) {
        Warn(what + " " + Describe(o) + " has the property '" + name +
             "', which the game does not read");
        continue;
      }
      if (!HasType(value, type))
        Warn(what + " " + Describe(o) + ": property '" + name + "' is " + PropertyTypeName(value) +
             "; the game reads " + TypeName(type));
    }
  }

  void CheckObject(const Classified& c, const MapObject& o,
                   std::map<std::string, const MapObject*>& parts, int& goals) {
    if ((o.shape == MapShape::Ellipse) && !IsCircle(o))
      Warn(Describe(o) + " is an ellipse; it collides as a circle as wide as it is");
    if (o.shape == MapShape::Polygon &&
        Mesh::ExtrudedPolygon(map_.LocalPoints(o))->triangles.empty())
      Error(Describe(o) + " is a polygon that cannot be filled (crossing edges or no area)");
    switch (c.role) {
      case Role::Crate:
        CheckTypes(o, "crate", kSpriteOnly);
        break;
      case Role::Goal:
        ++goals;
        if (GoalIndex(c.kind) < 0)
          Error("goal " + Describe(o) + " has the class '" + c.kind +
                "'; use WinObj, WinObj2 or WinObj3");
        CheckTypes(o, "goal", kSpriteOnly);
        break;
      case Role::Deadly:
        CheckDeadly(o);
        break;
      case Role::Shooter:
        CheckTypes(o, "shooter", kShooterProperties);
        break;
      case Role::Waypoint:
        CheckTypes(o, "waypoint", kNoProperties);
        break;
      case Role::Part:
        if (parts.count(c.kind)) {
          Warn("a second object of class '" + c.kind + "', " + Describe(o) + "; the first one (" +
               Describe(*parts[c.kind]) + ") is used");
          break;
        }
        parts[c.kind] = &o;
        if (c.kind == "hint" && (o.shape != MapShape::Polyline || o.points.size() < 2))
          Warn("the hint " + Describe(o) + " must be a polyline of at least two points; the " +
               "level has an empty hint line");
        if (c.kind != "character")
          CheckTypes(o, c.kind, c.kind == "tut" ? kSpriteOnly : kNoProperties);
        break;
      case Role::Skip:
        break;
    }
  }

  void CheckDeadly(const MapObject& o) {
    std::string what = "deadly object " + Describe(o);
    std::string name = o.name.empty() ? "lose" + std::to_string(o.id) : o.name;
    CheckTypes(o, "deadly object", kDeadlyProperties);
    if (auto it = o.properties.find("typeObj"); it != o.properties.end()) {
      const int* v = std::get_if<int>(&it->second);
      if (!v) return Error(what + ": typeObj must be an int from 0 to 6");
      if (*v < 0 || *v >= kKinds)
        return Error(what + " has typeObj " + std::to_string(*v) + "; use 0 to 6");
    }
    if (auto it = o.properties.find("loseAnimName"); it != o.properties.end()) {
      const std::string* v = std::get_if<std::string>(&it->second);
      if (!v) return Error(what + ": loseAnimName must be a string");
      if (*v != "finishToLose1" && *v != "finishToLose2")
        return Error("deadly object '" + name + "' has loseAnimName '" + *v +
                     "'; use finishToLose1 or finishToLose2");
    }
    int kind = TypeObjOf(o);
    auto points = Waypoints(o);
    // A named loop variable, not a binding: clang 14 cannot capture bindings in the lambda.
    for (const auto& entry : o.properties) {
      const auto& property = entry.first;
      if (IsWaypointName(property) &&
          std::none_of(points.begin(), points.end(),
                       [&](const auto& p) { return p.first == property; }))
        Warn(what + ": " + property + " follows a gap; number the waypoints pointMoves0, " +
             "pointMoves1, ... without gaps");
    }
    std::size_t needed = (kind == kMove || kind == kMoveScaleBox || kind == kLaser) ? 2
                         : kind == kShot                                            ? 1
                                                                                    : 0;
    if (points.size() < needed)
      return Error(what + " (" + kKindNames[kind] + ") needs " + std::to_string(needed) +
                   " waypoints (pointMoves0" + (needed > 1 ? ", pointMoves1" : "") + "); it has " +
                   std::to_string(points.size()));
    for (const auto& [property, value] : points) RequireRef(o, what, property);
    if (kind == kMoveScaleBox) RequireRef(o, what, "myBoxOrigin");
    if (kind == kShot) {
      RequireRef(o, what, "myObjectShot");
      if (int id = RefOf(o, "myObjectShot"); id && roles_[id].role != Role::Shooter)
        Error(what + ": myObjectShot must name a shooter (class 'shooter' in the boxlose layer)");
    }
  }

  // A reference that the object cannot do without: it must name an object that is built.
  void RequireRef(const MapObject& o, const std::string& what, const std::string& property) {
    auto it = o.properties.find(property);
    const ObjectRef* ref = it == o.properties.end() ? nullptr : std::get_if<ObjectRef>(&it->second);
    if (!ref || ref->id == 0) return Error(what + " needs the object property " + property);
    auto role = roles_.find(ref->id);
    if (role == roles_.end() || role->second.role == Role::Skip)
      Error(what + ": " + property + " refers to object " + std::to_string(ref->id) +
            ", which the level does not build");
  }

  void CheckReferences(const MapObject& o) {
    for (const auto& [name, value] : o.properties) {
      const ObjectRef* ref = std::get_if<ObjectRef>(&value);
      if (!ref || ref->id == 0) continue;
      auto role = roles_.find(ref->id);
      if (role == roles_.end() || role->second.role == Role::Skip)
        Warn(Describe(o) + ": property '" + name + "' refers to object " + std::to_string(ref->id) +
             ", which the level does not build");
    }
    if (roles_[o.id].role == Role::Shooter) {
      int id = RefOf(o, "objectLost");
      const MapObject* projectile = id ? map_.FindObject(id) : nullptr;
      if (!projectile || roles_[id].role != Role::Deadly || TypeObjOf(*projectile) != kShot)
        Error("shooter " + Describe(o) +
              " needs objectLost naming its projectile, a deadly object with typeObj 3");
      RequireRef(o, "shooter " + Describe(o), "pointStart");
    }
  }

  const LevelMap& map_;
  LevelCheck result_;
  std::map<int, Classified> roles_;
};

// ---------------------------------------------------------------- building

class Builder {
 public:
  Builder(Engine& engine, const LevelMap& map) : engine_(engine), map_(map) {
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

    std::map<std::string, const MapObject*> parts;
    for (const MapLayer& layer : map_.layers)
      for (const MapObject& o : layer.objects) {
        Classified c = Classify(layer.name, o);
        if (c.role == Role::Part && !parts.count(c.kind)) parts[c.kind] = &o;
      }
    BuildHint(parts.count("hint") ? parts["hint"] : nullptr);
    if (parts.count("tut")) BuildPointer(*parts["tut"]);
    for (const char* name : kPoints) {
      const MapObject* o = parts.count(name) ? parts[name] : nullptr;
      GameObject* point = o ? Placed(root_->transform(), name, *o) : Group(name);
      if (o) Finish(*point, *o);
    }

    for (const MapLayer& layer : map_.layers)
      for (const MapObject& o : layer.objects) BuildObject(Classify(layer.name, o), o);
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
    g->transform().localPosition = {p.position.x, p.position.y, 0};
    g->transform().localRotation = Quaternion::Euler(0, 0, p.rotation);
    return g;
  }

  // Every object built from the map carries its class and properties, and its visibility.
  MapProperties& Finish(GameObject& g, const MapObject& o) {
    auto* props = g.AddComponent<MapProperties>();
    props->className = o.className;
    props->mapId = o.id;
    props->properties = o.properties;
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
      box->size = {size.x, size.y, 1};
      c = box;
    } else if (o.shape == MapShape::Polygon) {
      auto mesh = ShapeMesh(o, 0);
      g.AddComponent<MeshFilter>()->sharedMesh = mesh;
      auto* meshCollider = g.AddComponent<MeshCollider>();
      meshCollider->SetSharedMesh(mesh);
      c = meshCollider;
    } else {
      auto* sphere = g.AddComponent<SphereCollider>();
      sphere->radius = o.shape == MapShape::Point ? pointSize * 0.5f : size.x * 0.5f;
      c = sphere;
    }
    c->isTrigger = true;
  }

  // The arm finds what it sweeps across by the object's mesh, so a deadly shape carries one
  // matching its trigger, unseen: its picture is what the player sees.
  void AddSweepMesh(GameObject& g, const MapObject& o, float pointSize) {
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
    if (!ShapeProblem(c.role, o).empty()) return;
    switch (c.role) {
      case Role::Crate:
        return BuildCrate(o);
      case Role::Deadly:
        return BuildDeadly(o);
      case Role::Goal:
        return BuildGoal(o, GoalIndex(c.kind));
      case Role::Waypoint:
        Finish(*Placed(deadly_->transform(), BuiltName(o, "point"), o), o);
        return;
      case Role::Shooter: {
        GameObject* g = Placed(deadly_->transform(), BuiltName(o, "shooter"), o);
        Finish(*g, o);
        GameObject* sp = engine_.CreateGameObject("sp", &g->transform());
        Picture(*sp, StringOf(o, "sprite", kArtCannon), PictureSize(o, kPointSize), kOrderHazard);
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
    if (!art.empty() && o.shape != MapShape::Polygon) {
      GameObject* sp = engine_.CreateGameObject("sp", &g->transform());
      Picture(*sp, art, PictureSize(o, kPointSize), kOrderPicture);
    }
    Finish(*g, o);
  }

  void BuildDeadly(const MapObject& o) {
    GameObject* g = Placed(deadly_->transform(), BuiltName(o, "lose"), o);
    g->tag = "LoseObj";
    AddTrigger(*g, o, kPointHazardSize);
    AddSweepMesh(*g, o, kPointHazardSize);
    MapProperties& props = Finish(*g, o);
    if (!props.Has("loseAnimName"))
      props.properties["loseAnimName"] = std::string(kLoseAnimDefault);

    int kind = TypeObjOf(o);
    if (kind == kLaser) return BuildBeam(*g, o);
    std::string fallback =
        kind == kShot                                                                 ? kArtBullet
        : (kind == kNormal || kind == kTrapDisplay) && o.shape == MapShape::Rectangle ? kArtSpikes
                                                                                      : kArtBlade;
    std::string art = StringOf(o, "sprite", o.shape == MapShape::Polygon ? "" : fallback);
    GameObject* sp = engine_.CreateGameObject("sp", &g->transform());
    if (!art.empty()) {
      Picture(*sp, art, PictureSize(o, kPointHazardSize), kOrderHazard);
    } else {
      sp->AddComponent<MeshFilter>()->sharedMesh = ShapeMesh(o, 0);
      auto* look = sp->AddComponent<MeshRenderer>();
      look->material = hazard_;
      look->sortingOrder = kOrderHazard;
    }
    if (kind == kMoveScaleBox) scalingBoxes_.emplace_back(g, &o);
  }

  Vector3 WaypointPosition(const MapObject& o, const std::string& property) const {
    const MapObject* w = map_.FindObject(RefOf(o, property));
    Vector2 p = w ? map_.Place(*w).position : map_.Place(o).position;
    Vector3 local{p.x, p.y, 0};
    return root_->transform().TransformPoint(local);
  }

  LineRenderer* Line(GameObject& owner, Color color, float width) {
    GameObject* g = engine_.CreateGameObject("line", &owner.transform());
    auto* line = g->AddComponent<LineRenderer>();
    line->color = color;
    line->width = width;
    line->sortingOrder = kOrderHazard;
    return line;
  }

  // A laser's beam runs between its two waypoints, as wide as the drawn shape is thin.
  void BuildBeam(GameObject& g, const MapObject& o) {
    Vector2 size = PictureSize(o, kPointHazardSize);
    LineRenderer* beam = Line(g, kLaserColor, std::max(0.04f, std::min(size.x, size.y)));
    Vector3 a = WaypointPosition(o, "pointMoves0"), b = WaypointPosition(o, "pointMoves1");
    beam->SetPositions({{a.x, a.y, -0.001f}, {b.x, b.y, -0.001f}});
  }

  // A stretching box hangs from its fixed end (myBoxOrigin) and reaches to the moving head.
  void BuildScalingBox(GameObject& head, const MapObject& o) {
    GameObject* origin = MapProperties::FindInLevel(*root_, RefOf(o, "myBoxOrigin"));
    if (!origin) return;
    Vector3 from = origin->transform().position(), to = head.transform().position();
    LineRenderer* rod = Line(head, kRodColor, kRodWidth);
    rod->SetPositions({from, to});
    rod->sortingOrder = kOrderPicture;  // under the head

    bool vertical = FloatOf(o, "dirShot", 0) != 0;
    float cross = FloatOf(o, "boxWidth", kDefaultBoxWidth);
    Vector3 d = origin->transform().InverseTransformPoint(to);
    GameObject* box = engine_.CreateGameObject("box", &origin->transform());
    box->tag = "LoseObj";
    box->transform().localScale =
        vertical ? Vector3{cross, std::fabs(d.y), 1} : Vector3{std::fabs(d.x), cross, 1};
    box->transform().localPosition =
        vertical ? Vector3{0, d.y * 0.5f, 0} : Vector3{d.x * 0.5f, 0, 0};
    box->AddComponent<BoxCollider>()->isTrigger = true;
    box->AddComponent<MeshFilter>()->sharedMesh = Mesh::Box();
    auto* look = box->AddComponent<MeshRenderer>();
    look->material = hazard_;
    look->sortingOrder = kOrderPicture;
  }

  void BuildGoal(const MapObject& o, int goal) {
    GameObject* g = Placed(goals_->transform(), BuiltName(o, kGoalClasses[goal]), o);
    g->tag = kGoalClasses[goal];
    AddTrigger(*g, o, kPointSize);
    Picture(*g, StringOf(o, "sprite", kGoalArt[goal]), PictureSize(o, kPointSize), kOrderHazard);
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
    for (std::size_t i = 0; i < points.size(); ++i) {
      GameObject* p = engine_.CreateGameObject("point" + std::to_string(i), &hint->transform());
      p->transform().localPosition = {points[i].x, points[i].y, 0};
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
    character->transform().localPosition = {p.position.x, p.position.y, 0};
    Finish(*character, *o);
  }

  Engine& engine_;
  const LevelMap& map_;
  std::shared_ptr<Material> crate_, outline_, hazard_;
  GameObject* root_ = nullptr;
  GameObject* crates_ = nullptr;
  GameObject* deadly_ = nullptr;
  GameObject* goals_ = nullptr;
  std::vector<std::pair<GameObject*, const MapObject*>> scalingBoxes_;
};

// ---------------------------------------------------------------- the template loader

// Level maps read once per run, and the steps other parts add to every built level.
class LevelTemplates : public EngineSystem {
 public:
  explicit LevelTemplates(Engine& /*engine*/) {}

  struct Entry {
    LevelMapResult parsed;
    LevelCheck check;
  };
  std::map<std::string, std::shared_ptr<const Entry>> maps;
  std::vector<std::function<void(GameObject&)>> steps;
};

constexpr const char* kLevelFolder = "AllLevel/";

std::shared_ptr<const LevelTemplates::Entry> Load(Engine& engine, const std::string& path) {
  auto file = engine.resources().FindFile(path, {".tmj"});
  if (!file) return nullptr;
  auto& cache = engine.GetSystem<LevelTemplates>().maps;
  if (auto it = cache.find(*file); it != cache.end()) return it->second;

  auto entry = std::make_shared<LevelTemplates::Entry>();
  std::string name = path + ".tmj";
  std::ifstream in(*file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    entry->parsed.error = name + ": could not be read";
  } else {
    entry->parsed = ParseLevelMap(text.str(), name);
  }
  if (entry->parsed.map) {
    entry->check = CheckLevelMap(*entry->parsed.map);
    for (const std::string& w : entry->check.warnings) engine.logger().Write(LogLevel::Warning, w);
  }
  cache[*file] = entry;
  return entry;
}

GameObject* BuildChecked(Engine& engine, const LevelMap& map, Transform* parent) {
  Engine::BuildScope scope(engine);
  GameObject* root = Builder(engine, map).Build(parent);
  for (auto& step : engine.GetSystem<LevelTemplates>().steps) step(*root);
  return root;
}

}  // namespace

LevelCheck CheckLevelMap(const LevelMap& map) {
  return Checker(map).Run();
}

GameObject* BuildLevel(Engine& engine, const LevelMap& map, Transform* parent) {
  LevelCheck check = CheckLevelMap(map);
  for (const std::string& w : check.warnings) engine.logger().Write(LogLevel::Warning, w);
  if (!check.error.empty()) {
    engine.logger().Write(LogLevel::Error, check.error);
    return nullptr;
  }
  return BuildChecked(engine, map, parent);
}

void RegisterLevelTemplates(Engine& engine) {
  engine.GetSystem<LevelTemplates>();
  engine.resources().AddTemplateLoader(
      [](Engine& e, const std::string& path, Transform* parent) -> GameObject* {
        if (path.rfind(kLevelFolder, 0) != 0) return nullptr;
        auto entry = Load(e, path);
        if (!entry) return nullptr;
        std::string error = entry->parsed.map ? entry->check.error : entry->parsed.error;
        if (!error.empty()) {
          e.logger().Write(LogLevel::Error, error);
          return nullptr;
        }
        return BuildChecked(e, *entry->parsed.map, parent);
      });
}

void AddLevelBuildStep(Engine& engine, std::function<void(GameObject& root)> step) {
  engine.GetSystem<LevelTemplates>().steps.push_back(std::move(step));
}

}  // namespace wrapple
