/*
 * Judges a parsed LevelMap against what a level can use, gathering warnings and at most one error
 * without changing the map. CheckLevelMap runs a Checker in passes that share a table of roles by
 * object id. Each object is classified first, then the objects of the level layers are checked one
 * by one, and those with an unusable shape are marked as skipped. References come last, when that
 * marking is finished, followed by the parts and goals the level lacks.
 */
#include "game/level_map_check.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/physics/mesh.h"
#include "game/level_schema.h"

namespace wrapple {

namespace {

// "a, b or c" (with `last` " or "), or "a, b, c" (with ", ").
template <class List>
std::string Listed(const List& names, const std::string& last) {
  // The first name is tested before the last, so a single name comes out alone, without a
  // separator. An empty list gives an empty string.
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i)
    out += (i == 0 ? "" : i + 1 == names.size() ? last : ", ") + std::string(names[i]);
  return out;
}

// Allows half a map pixel of difference, for shapes drawn by hand: 100 by 100.4 is still a circle,
// 100 by 101 is not.
bool IsCircle(const MapObject& o) {
  return std::fabs(o.width - o.height) <= 0.5f;
}

// Good for one Run, which moves the result out. It keeps a reference to the map, so the map must
// outlive it.
class Checker {
 public:
  explicit Checker(const LevelMap& map) : map_(map) {}

  LevelCheck Run() {
    for (const std::string& w : map_.warnings) Warn(w);
    CheckMapProperties();
    // All roles are needed before the first check, because an object may refer to one that stands
    // later or in another layer.
    for (const MapLayer& layer : map_.layers)
      for (const MapObject& o : layer.objects) roles_[o.id] = Classify(layer.name, o);

    // The first object found for each part class; later ones are only warned about.
    std::map<std::string, const MapObject*> parts;
    int goals = 0;
    for (const MapLayer& layer : map_.layers) {
      // An unknown layer costs one warning in all, not one for each object in it.
      if (!IsLevelLayer(layer.name)) {
        Warn("layer '" + layer.name + "' is not a level layer (" + Listed(kLevelLayers, ", ") +
             "); its " + std::to_string(layer.objects.size()) + " objects are skipped");
        continue;
      }
      for (const MapObject& o : layer.objects) {
        // Stays valid while later lookups add entries, since a std::map does not move its
        // elements.
        const Classified& c = roles_[o.id];
        if (c.role == Role::Skip) {
          Warn("layer '" + layer.name + "': " + DescribeMapObject(o) +
               (c.kind.empty() ? " has no class" : " has the class '" + c.kind + "'") +
               ", which this layer does not use; skipped");
          continue;
        }
        // An empty text means the shape will do. Otherwise the role becomes Skip, so that the
        // reference pass treats the object as not built, and it counts neither as a goal nor as a
        // part.
        if (std::string problem = ShapeProblem(c.role, o); !problem.empty()) {
          Warn(DescribeMapObject(o) + " in layer '" + layer.name + "' " + problem + "; skipped");
          roles_[o.id].role = Role::Skip;
          continue;
        }
        CheckObject(c, o, parts, goals);
      }
    }
    // Runs as a loop of its own because the loop above may still turn a later object into a
    // skipped one.
    for (const MapLayer& layer : map_.layers)
      for (const MapObject& o : layer.objects)
        if (roles_[o.id].role != Role::Skip) CheckReferences(o);
    for (const char* part : kLevelParts)
      if (!parts.count(part) && std::string(part) != kOptionalPart) Warn(MissingPart(part));
    if (goals == 0)
      Warn("the boxWin layer has no goals: the level is won as soon as the hand comes back");
    return std::move(result_);
  }

 private:
  void Warn(const std::string& text) { result_.warnings.push_back(map_.file + ": " + text); }
  // Only the first error is kept, so the order of the checks decides which one is reported.
  // Checking goes on afterwards, and warnings are still collected.
  void Error(const std::string& text) {
    if (result_.error.empty()) result_.error = map_.file + ": " + text;
  }

  // Each text names what takes the place of the missing part, which is why absence is a warning
  // and not an error.
  static std::string MissingPart(const std::string& part) {
    if (part == "character")
      return "no object of class 'character': the character stands at the middle of the map";
    if (part == "hint") return "no polyline of class 'hint': the level has no hint line";
    return "no point of class '" + part + "': it is placed at the middle of the map";
  }

  void CheckMapProperties() {
    for (const auto& entry : map_.properties) {
      const auto& [name, value] = entry;
      const std::string& wanted = entry.first;  // clang 14 cannot capture a binding
      auto it = std::find_if(kMapProperties.begin(), kMapProperties.end(),
                             [&](const TuningProperty& p) { return wanted == p.spec.name; });
      if (it == kMapProperties.end())
        Warn("map property '" + name + "' is not one the level reads");
      else if (!HasType(value, it->spec.type))
        Warn(std::string("map property '") + name + "' is " + PropertyTypeName(value) +
             "; the level reads " + PropertyTypeName(it->spec.type) + ", so it keeps its default");
    }
  }

  // Reports unknown names and wrong types as warnings only. A table with `any` set accepts every
  // property, so nothing is compared.
  void CheckTypes(const MapObject& o, const std::string& what, const PropertyTable& known) {
    if (known.any) return;
    for (const auto& [name, value] : o.properties) {
      // Waypoint names are not listed in the table but hold object references, so Object is the
      // type to expect unless a table entry says otherwise.
      PropertyType type = PropertyType::Object;
      if (const PropertySpec* spec = known.Find(name))
        type = spec->type;
      else if (!known.waypoints || !IsWaypointName(name)) {
        Warn(what + " " + DescribeMapObject(o) + " has the property '" + name +
             "', which the game does not read");
        continue;
      }
      if (!HasType(value, type))
        Warn(what + " " + DescribeMapObject(o) + ": property '" + name + "' is " +
             PropertyTypeName(value) + "; the game reads " + PropertyTypeName(type));
    }
  }

  void CheckObject(const Classified& c, const MapObject& o,
                   std::map<std::string, const MapObject*>& parts, int& goals) {
    if ((o.shape == MapShape::Ellipse) && !IsCircle(o))
      Warn(DescribeMapObject(o) + " is an ellipse; it collides as a circle as wide as it is");
    // Runs the triangulation on the object's corners and looks only at whether triangles come out.
    // The error does not end the check, so the role's own rules below are still applied.
    if (o.shape == MapShape::Polygon &&
        Mesh::ExtrudedPolygon(map_.LocalPoints(o))->triangles.empty())
      Error(DescribeMapObject(o) +
            " is a polygon that cannot be filled (crossing edges or no area)");
    switch (c.role) {
      case Role::Crate:
        CheckTypes(o, "crate", PropertiesOf(c));
        break;
      case Role::Goal:
        // Counted before its class is judged, so a goal of the wrong class gives an error without
        // the "no goals" warning as well.
        ++goals;
        if (GoalIndex(c.kind) < 0)
          Error("goal " + DescribeMapObject(o) + " has the class '" + c.kind + "'; use " +
                Listed(kGoalClasses, " or "));
        CheckTypes(o, "goal", PropertiesOf(c));
        break;
      case Role::Deadly:
        CheckDeadly(c, o);
        break;
      case Role::Shooter:
        CheckTypes(o, "shooter", PropertiesOf(c));
        break;
      case Role::Waypoint:
        CheckTypes(o, "waypoint", PropertiesOf(c));
        break;
      case Role::Part:
        if (parts.count(c.kind)) {
          Warn("a second object of class '" + c.kind + "', " + DescribeMapObject(o) +
               "; the first one (" + DescribeMapObject(*parts[c.kind]) + ") is used");
          break;
        }
        // Recorded even if the hint below proves unusable, so the map is not also told that it has
        // no hint.
        parts[c.kind] = &o;
        if (c.kind == "hint" && (o.shape != MapShape::Polyline || o.points.size() < 2))
          Warn("the hint " + DescribeMapObject(o) +
               " must be a polyline of at least two points; the " + "level has an empty hint line");
        CheckTypes(o, c.kind, PropertiesOf(c));
        break;
      case Role::Skip:
        break;
    }
  }

  // Stops at its first error, and the order matters: typeObj has to be proved in range before it
  // is used to index the table of kinds. Leaving out typeObj or loseAnimName is not an error here.
  void CheckDeadly(const Classified& c, const MapObject& o) {
    std::string what = "deadly object " + DescribeMapObject(o);
    std::string name = o.name.empty() ? "lose" + std::to_string(o.id) : o.name;
    CheckTypes(o, "deadly object", PropertiesOf(c));
    if (auto it = o.properties.find("typeObj"); it != o.properties.end()) {
      // get_if gives null when the property holds another type, so a typeObj written as a string
      // or a float gets its own message before the range is tested.
      const int* v = std::get_if<int>(&it->second);
      std::string range = "0 to " + std::to_string(kKindCount - 1);
      if (!v) return Error(what + ": typeObj must be an int from " + range);
      if (*v < 0 || *v >= kKindCount)
        return Error(what + " has typeObj " + std::to_string(*v) + "; use " + range);
    }
    if (auto it = o.properties.find("loseAnimName"); it != o.properties.end()) {
      const std::string* v = std::get_if<std::string>(&it->second);
      if (!v) return Error(what + ": loseAnimName must be a string");
      if (std::find(kLoseAnimNames.begin(), kLoseAnimNames.end(), *v) == kLoseAnimNames.end())
        return Error("deadly object '" + name + "' has loseAnimName '" + *v + "'; use " +
                     Listed(kLoseAnimNames, " or "));
    }
    // In range by now: a typeObj that is given has passed the test above.
    const DeadlyKind& kind = kDeadlyKinds[TypeObjOf(o)];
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
    // A minimum only. Further waypoints are allowed, but each one found must name an object that
    // the level builds.
    std::size_t needed = static_cast<std::size_t>(kind.waypoints);
    if (points.size() < needed)
      return Error(what + " (" + kind.name + ") needs " + std::to_string(needed) +
                   " waypoints (pointMoves0" + (needed > 1 ? ", pointMoves1" : "") + "); it has " +
                   std::to_string(points.size()));
    for (const auto& [property, value] : points) RequireRef(o, what, property);
    // `needs` is null for kinds that require no further reference.
    if (kind.needs) RequireRef(o, what, kind.needs);
    if (TypeObjOf(o) == kKindShot) {
      // RequireRef only asks that the target is built; this adds that it is a shooter. An id of 0
      // is passed over.
      if (int id = RefOf(o, "myObjectShot"); id && roles_[id].role != Role::Shooter)
        Error(what + ": myObjectShot must name a shooter (class 'shooter' in the boxlose layer)");
    }
  }

  // A reference that the object cannot do without: it must name an object that is built.
  void RequireRef(const MapObject& o, const std::string& what, const std::string& property) {
    auto it = o.properties.find(property);
    // A missing property, one of another type and a reference of 0 all end in the same message.
    const ObjectRef* ref = it == o.properties.end() ? nullptr : std::get_if<ObjectRef>(&it->second);
    if (!ref || ref->id == 0) return Error(what + " needs the object property " + property);
    auto role = roles_.find(ref->id);
    if (role == roles_.end() || role->second.role == Role::Skip)
      Error(what + ": " + property + " refers to object " + std::to_string(ref->id) +
            ", which the level does not build");
  }

  // Looks at every object reference, including those no check requires, so a dangling one is only
  // a warning here. An id of 0 means no object and is passed over.
  void CheckReferences(const MapObject& o) {
    for (const auto& [name, value] : o.properties) {
      const ObjectRef* ref = std::get_if<ObjectRef>(&value);
      if (!ref || ref->id == 0) continue;
      auto role = roles_.find(ref->id);
      if (role == roles_.end() || role->second.role == Role::Skip)
        Warn(DescribeMapObject(o) + ": property '" + name + "' refers to object " +
             std::to_string(ref->id) + ", which the level does not build");
    }
    if (roles_[o.id].role == Role::Shooter) {
      int id = RefOf(o, "objectLost");
      // The link from shooter to projectile must hold in both directions: the shot names its
      // shooter in myObjectShot, and the shooter names the shot here. No reference, an unknown id,
      // a target that is not deadly and a deadly object of another kind all give the same error.
      const MapObject* projectile = id ? map_.FindObject(id) : nullptr;
      if (!projectile || roles_[id].role != Role::Deadly || TypeObjOf(*projectile) != kKindShot)
        Error("shooter " + DescribeMapObject(o) +
              " needs objectLost naming its projectile, a deadly object with typeObj 3");
      RequireRef(o, "shooter " + DescribeMapObject(o), "pointStart");
    }
  }

  const LevelMap& map_;
  LevelCheck result_;
  // Keyed by object id alone, which works because the reader refuses a map in which two kept
  // objects share one.
  std::map<int, Classified> roles_;
};

}  // namespace

LevelCheck CheckLevelMap(const LevelMap& map) {
  return Checker(map).Run();
}

}  // namespace wrapple
