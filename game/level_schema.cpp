/*
 * Decides what a map object becomes from its layer, class and name, and reads its properties with
 * fallbacks instead of failing. Classify gives the role, on which ShapeProblem and PropertiesOf
 * then depend. Class and property names are matched as exact text against constant tables here and
 * in the header, so a name changed in one place must change wherever it is read. The value readers
 * treat a property of the wrong type as if it were missing, so HasType is needed to tell the two
 * apart.
 */
#include "game/level_schema.h"

#include <algorithm>

#include "game/level_manager.h"

namespace wrapple {

namespace {

template <class List>
bool Contains(const List& list, const std::string& s) {
  // With s a std::string, the C strings of the list are compared by text rather than by address.
  return std::find(std::begin(list), std::end(list), s) != std::end(list);
}

constexpr PropertySpec kSpriteOnly[] = {{"sprite", PropertyType::String}};

// The numbered waypoints are not in this list; PropertiesOf allows them through its waypoints
// flag. TypeObjOf and StandsStill look up typeObj and laserStatic by the same spelling.
constexpr PropertySpec kDeadlyProperties[] = {{"typeObj", PropertyType::Int},
                                              {"speed", PropertyType::Float},
                                              {"loseAnimName", PropertyType::String},
                                              {"disableWhenLose", PropertyType::Bool},
                                              {"myObjectShot", PropertyType::Object},
                                              {"laserStatic", PropertyType::Bool},
                                              {"cannotcalculateZAxis", PropertyType::Bool},
                                              {"dirShot", PropertyType::Int},
                                              {"distance", PropertyType::Float},
                                              {"myBoxOrigin", PropertyType::Object},
                                              {"boxWidth", PropertyType::Float},
                                              {"swingAngle", PropertyType::Float},
                                              {"swingSeconds", PropertyType::Float},
                                              {"sprite", PropertyType::String}};

constexpr PropertySpec kShooterProperties[] = {{"objectLost", PropertyType::Object},
                                               {"pointStart", PropertyType::Object},
                                               {"timeDelayShot", PropertyType::Float},
                                               {"sprite", PropertyType::String}};

}  // namespace

// Each row fills the one member pointer that fits its type and leaves the other null, so an Int
// row has no floatField and a Float row has a null intField. The array size is repeated in the
// header and both must change when a row is added.
const std::array<TuningProperty, 11> kMapProperties = {{
    {{"indexSoundFinishToLose", PropertyType::Int}, &LevelManager::indexSoundFinishToLose},
    {{"indexSoundFinishToLose2", PropertyType::Int}, &LevelManager::indexSoundFinishToLose2},
    {{"indexSoundPopupLose", PropertyType::Int}, &LevelManager::indexSoundPopupLose},
    {{"indexSoundBtnLoseDisplay", PropertyType::Int}, &LevelManager::indexSoundBtnLoseDisplay},
    {{"indexSoundFinishToWin", PropertyType::Int}, &LevelManager::indexSoundFinishToWin},
    {{"indexSoundPopupWin", PropertyType::Int}, &LevelManager::indexSoundPopupWin},
    {{"indexSoundBtnWinDisplay", PropertyType::Int}, &LevelManager::indexSoundBtnWinDisplay},
    {{"maxZoomLose", PropertyType::Float}, nullptr, &LevelManager::maxZoomLose},
    {{"maxZoomWin", PropertyType::Float}, nullptr, &LevelManager::maxZoomWin},
    {{"speedZoom", PropertyType::Float}, nullptr, &LevelManager::speedZoom},
    {{"speedMoveCam", PropertyType::Float}, nullptr, &LevelManager::speedMoveCam},
}};

bool IsLevelLayer(const std::string& name) {
  return Contains(kLevelLayers, name);
}

bool IsLevelPart(const std::string& name) {
  return Contains(kLevelParts, name);
}

int GoalIndex(const std::string& className) {
  for (std::size_t i = 0; i < kGoalClasses.size(); ++i)
    if (className == kGoalClasses[i]) return static_cast<int>(i);
  return -1;
}

Classified Classify(const std::string& layer, const MapObject& o) {
  // A class wins over a name, and a name counts only if it is a part's. In the deadly layer an
  // object named 'hint' without a class is a part, but with class LoseObj it is deadly; one named
  // 'saw' without a class gets an empty kind, which the table lists as deadly.
  std::string kind = !o.className.empty() ? o.className : IsLevelPart(o.name) ? o.name : "";
  // Comes before the part test, so a part's name in a layer outside the level is still skipped.
  if (!IsLevelLayer(layer)) return {Role::Skip, kind};
  if (IsLevelPart(kind)) return {Role::Part, kind};
  for (const ClassSpec& c : kClasses)
    if (c.role != Role::Part && layer == c.layer && kind == c.name) return {c.role, kind};
  // Reached by goal-layer objects whose class is not in the table. They keep their kind, for which
  // GoalIndex gives -1. An unknown class in the other layers falls through to Skip.
  if (layer == kLayerGoals) return {Role::Goal, kind};
  return {Role::Skip, kind};
}

std::string ShapeProblem(Role role, const MapObject& o) {
  // The other roles get no collider from their shape, so a bare point is fine for them.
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
      // A crate has no default size to fall back on, while deadly and goal points become circles
      // of kDeadlyPointSize and kGoalPointSize.
      if (role == Role::Crate) return "is a point; draw crates as rectangles, ellipses or polygons";
      return {};
    case MapShape::Polyline:
      return "is a polyline; draw it as a rectangle, ellipse or polygon";
  }
  return {};
}

int TypeObjOf(const MapObject& o) {
  auto it = o.properties.find("typeObj");
  if (it == o.properties.end()) return kKindNormal;
  // Gives null for any other type instead of throwing, so a typeObj stored as the float 1.0 reads
  // as kKindNormal, not as kKindMove.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : kKindNormal;
}

bool StandsStill(const MapObject& o) {
  int kind = TypeObjOf(o);
  // Needed before indexing, since TypeObjOf passes any int through. A typeObj of -1 or 7 would lie
  // outside the table; it is taken as Normal and so stands still.
  if (kind < 0 || kind >= kKindCount) kind = kKindNormal;
  Motion motion = kDeadlyKinds[kind].motion;
  return motion == Motion::Still || (motion == Motion::Blinks && FlagOf(o, "laserStatic"));
}

// Searches the listed names only. The waypoints and any flags are not consulted, so pointMoves0
// gives nullptr even for a deadly object and callers must look at the flags themselves. The
// pointer leads into the viewed array, not into this table.
const PropertySpec* PropertyTable::Find(const std::string& name) const {
  for (const PropertySpec& p : properties)
    if (name == p.name) return &p;
  return nullptr;
}

// The spans view the constant arrays above, so a returned table stays usable for the whole run and
// copies no entries.
PropertyTable PropertiesOf(const Classified& c) {
  switch (c.role) {
    case Role::Crate:
    case Role::Goal:
      return {kSpriteOnly};
    case Role::Deadly:
      return {kDeadlyProperties, true};
    case Role::Shooter:
      return {kShooterProperties};
    case Role::Part:
      // An empty list with any set: Find knows no name here, yet every property is accepted. The
      // remaining parts, apart from kOptionalPart, read none.
      if (c.kind == "character") return {{}, false, true};
      if (c.kind == kOptionalPart) return {kSpriteOnly};
      return {};
    case Role::Waypoint:
    case Role::Skip:
      return {};
  }
  return {};
}

bool IsWaypointName(const std::string& name) {
  std::string prefix = kWaypointPrefix;
  // The size test demands at least one digit, so plain 'pointMoves' fails and 'pointMoves12'
  // passes. 'pointMoves01' passes too, though Waypoints never asks for it because it builds its
  // numbers without leading zeros.
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::pair<std::string, const PropertyValue*>> Waypoints(const MapObject& o) {
  std::vector<std::pair<std::string, const PropertyValue*>> out;
  // Counts up from 0 until a name is missing: with pointMoves0, 1 and 3 present it returns two
  // entries. Types are not checked, so a value may be something other than an object reference.
  // The pointers lead into the object's own properties and last only as long as those are left
  // alone.
  for (int i = 0;; ++i) {
    std::string name = kWaypointPrefix + std::to_string(i);
    auto it = o.properties.find(name);
    if (it == o.properties.end()) break;
    out.emplace_back(name, &it->second);
  }
  return out;
}

bool HasType(const PropertyValue& v, PropertyType t) {
  switch (t) {
    case PropertyType::Bool:
      return std::holds_alternative<bool>(v);
    case PropertyType::Int:
      return std::holds_alternative<int>(v);
    case PropertyType::Float:
      // Widening goes one way: an int passes as a float, as FloatOf reads it, but a float doesn't
      // pass as an int.
      return std::holds_alternative<float>(v) || std::holds_alternative<int>(v);
    case PropertyType::String:
      return std::holds_alternative<std::string>(v);
    case PropertyType::Object:
      return std::holds_alternative<ObjectRef>(v);
  }
  return false;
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
  // A whole number may be stored as an int, so 2 is read as 2.0 here instead of giving the
  // fallback.
  if (const int* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return fallback;
}

bool FlagOf(const MapObject& o, const std::string& name) {
  auto it = o.properties.find(name);
  // Only a real bool counts: an int 1 or the text 'true' reads as false, the same as a missing
  // property.
  const bool* v = it == o.properties.end() ? nullptr : std::get_if<bool>(&it->second);
  return v && *v;
}

int RefOf(const MapObject& o, const std::string& name) {
  auto it = o.properties.find(name);
  if (it == o.properties.end()) return 0;
  const ObjectRef* v = std::get_if<ObjectRef>(&it->second);
  // A wrong type and a reference holding id 0 give the same result as no property, so 0 can't be
  // used to tell them apart.
  return v ? v->id : 0;
}

std::string DescribeMapObject(const MapObject& o) {
  // The id is given even when there is a name, as two objects may share one.
  std::string id = "(id " + std::to_string(o.id) + ")";
  return o.name.empty() ? "object " + id : "'" + o.name + "' " + id;
}

}  // namespace wrapple
