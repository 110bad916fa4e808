#pragma once

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/level_map.h"

// What a level map may hold, written once: its layers, the level's parts, the classes of each
// layer, the kinds of deadly object and the custom properties every class reads, with their
// Tiled types. The builder and the map check read it to build and to judge a map, the level
// check to sort what it finds, and a test holds the designer's guide (content/README.md) to it.

namespace wrapple {

class LevelManager;

// ---------------------------------------------------------------- layers and parts

inline constexpr const char* kLayerCrates = "boxnormal";
inline constexpr const char* kLayerDeadly = "boxlose";
inline constexpr const char* kLayerGoals = "boxWin";
inline constexpr const char* kLayerLevel = "level";
inline constexpr std::array<const char*, 4> kLevelLayers = {kLayerCrates, kLayerDeadly, kLayerGoals,
                                                            kLayerLevel};
bool IsLevelLayer(const std::string& name);

// The level's own parts: one object each, built as the level's children of the same name.
inline constexpr std::array<const char*, 7> kLevelParts = {
    "character", "pointStart", "centerWinZoom", "centerLoseZoom", "centerLoseZoom2", "hint", "tut"};
// The parts that are only a place.
inline constexpr std::array<const char*, 4> kLevelPoints = {"pointStart", "centerWinZoom",
                                                            "centerLoseZoom", "centerLoseZoom2"};
// The one part a level may leave out without a warning.
inline constexpr const char* kOptionalPart = "tut";
bool IsLevelPart(const std::string& name);

// The goal classes, in the order of the hand's isDone (1, 2, 3).
inline constexpr std::array<const char*, 3> kGoalClasses = {"WinObj", "WinObj2", "WinObj3"};
// 0, 1 or 2; -1 for a class that is no goal's.
int GoalIndex(const std::string& className);

// ---------------------------------------------------------------- classes

enum class Role { Skip, Crate, Deadly, Waypoint, Shooter, Goal, Part };

// One class a layer holds. An empty name is an object left without a class.
struct ClassSpec {
  const char* layer;
  const char* name;
  Role role;
};
inline constexpr std::array<ClassSpec, 16> kClasses = {{
    {kLayerCrates, "", Role::Crate},
    {kLayerCrates, "boxnormal", Role::Crate},
    {kLayerDeadly, "", Role::Deadly},
    {kLayerDeadly, "LoseObj", Role::Deadly},
    {kLayerDeadly, "waypoint", Role::Waypoint},
    {kLayerDeadly, "shooter", Role::Shooter},
    {kLayerGoals, kGoalClasses[0], Role::Goal},
    {kLayerGoals, kGoalClasses[1], Role::Goal},
    {kLayerGoals, kGoalClasses[2], Role::Goal},
    {kLayerLevel, kLevelParts[0], Role::Part},
    {kLayerLevel, kLevelParts[1], Role::Part},
    {kLayerLevel, kLevelParts[2], Role::Part},
    {kLayerLevel, kLevelParts[3], Role::Part},
    {kLayerLevel, kLevelParts[4], Role::Part},
    {kLayerLevel, kLevelParts[5], Role::Part},
    {kLayerLevel, kLevelParts[6], Role::Part},
}};

struct Classified {
  Role role = Role::Skip;
  std::string kind;  // the part's name, or the class
};

// What an object of `layer` becomes. A part is known by its class or, lacking one, its name,
// and counts in any level layer; every object of the goal layer is a goal, so that a goal of
// an unknown class can refuse the level instead of vanishing.
Classified Classify(const std::string& layer, const MapObject& object);

// Why an object's shape cannot make its role's collider; empty when it can.
std::string ShapeProblem(Role role, const MapObject& object);

// Shapes drawn as a point: a deadly point and a goal point are circles this wide (world units).
inline constexpr float kDeadlyPointSize = 0.5f;
inline constexpr float kGoalPointSize = 0.8f;

// ---------------------------------------------------------------- kinds of deadly object

// typeObj, as the obstacles number their kinds.
enum DeadlyKindIndex : int {
  kKindNormal,
  kKindMove,
  kKindTrapDisplay,
  kKindShot,
  kKindMoveScaleBox,
  kKindLaser,
  kKindConLac,
  kKindCount
};

// How a kind behaves in time, which decides whether the arm may lie across its place.
enum class Motion { Still, Travels, Flies, Blinks, Swings };

struct DeadlyKind {
  const char* name;
  int waypoints;      // pointMoves0, pointMoves1, ... it cannot do without
  const char* needs;  // an object property it cannot do without, or nullptr
  Motion motion;      // a Blinks laser with laserStatic stands still
};
inline constexpr std::array<DeadlyKind, kKindCount> kDeadlyKinds = {{
    {"Normal", 0, nullptr, Motion::Still},
    {"Move", 2, nullptr, Motion::Travels},
    {"TrapDisplay", 0, nullptr, Motion::Still},
    {"Shot", 1, "myObjectShot", Motion::Flies},
    {"MoveScaleBox", 2, "myBoxOrigin", Motion::Travels},
    {"Laser", 2, nullptr, Motion::Blinks},
    {"ConLac", 0, nullptr, Motion::Swings},
}};

// The typeObj property as an int, kKindNormal when missing or not an int; not range-checked.
int TypeObjOf(const MapObject& object);
// Whether a deadly object never moves or blinks, so that no timing lets the arm past it.
bool StandsStill(const MapObject& deadly);

// ---------------------------------------------------------------- properties

struct PropertySpec {
  const char* name;
  PropertyType type;
};

// What a class reads from its object's properties.
struct PropertyTable {
  std::span<const PropertySpec> properties;
  bool waypoints = false;  // pointMoves0, pointMoves1, ... (objects) as well
  bool any = false;        // everything is handed on unread (the character)
  const PropertySpec* Find(const std::string& name) const;
};
PropertyTable PropertiesOf(const Classified& classified);

// The numbered waypoint properties: "pointMoves" followed by digits.
inline constexpr const char* kWaypointPrefix = "pointMoves";
bool IsWaypointName(const std::string& name);
// pointMoves0, pointMoves1, ... of an object, in order, up to the first gap.
std::vector<std::pair<std::string, const PropertyValue*>> Waypoints(const MapObject& object);

// The map's own properties: the level manager's tuning fields, each read as its type.
struct TuningProperty {
  PropertySpec spec;
  int LevelManager::*intField = nullptr;
  float LevelManager::*floatField = nullptr;
};
// In the order the level reads them.
extern const std::array<TuningProperty, 11> kMapProperties;

// A float is read from an int too; an object property is a reference to another object.
bool HasType(const PropertyValue& value, PropertyType type);

inline constexpr const char* kLoseAnimDefault = "finishToLose1";
inline constexpr std::array<const char*, 2> kLoseAnimNames = {"finishToLose1", "finishToLose2"};

// Readers that fall back when the property is missing or of another type.
std::string StringOf(const MapObject& object, const std::string& name, const std::string& fallback);
float FloatOf(const MapObject& object, const std::string& name, float fallback);
bool FlagOf(const MapObject& object, const std::string& name);
// The id an object property names; 0 when none.
int RefOf(const MapObject& object, const std::string& name);

// "'saw' (id 4)", or "object (id 4)" when it has no name: how messages name an object.
std::string DescribeMapObject(const MapObject& object);

}  // namespace wrapple
