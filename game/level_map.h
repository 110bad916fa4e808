#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/math.h"

namespace wrapple {

// A Tiled "object" property: the id of another object of the same map; 0 means none.
struct ObjectRef {
  int id = 0;
  constexpr bool operator==(const ObjectRef&) const = default;
};

// A typed custom property as Tiled writes it. Colour and file properties arrive as strings.
using PropertyValue = std::variant<bool, int, float, std::string, ObjectRef>;
using PropertySet = std::map<std::string, PropertyValue>;

// The Tiled property types, in the order of PropertyValue's alternatives.
enum class PropertyType { Bool, Int, Float, String, Object };

// "bool", "int", "float", "string" or "object": the Tiled name of the type.
const char* PropertyTypeName(PropertyType type);
const char* PropertyTypeName(const PropertyValue& value);

enum class MapShape { Rectangle, Ellipse, Point, Polygon, Polyline };

// One object of an object layer, in map pixels as Tiled shows them (y down, layer offset
// included). Rectangles and ellipses hang from their top-left corner; rotation is in degrees,
// clockwise, about that corner (the object's x, y).
struct MapObject {
  int id = 0;
  std::string name;
  std::string className;  // "type" in Tiled 1.8 files, "class" in later ones
  float x = 0, y = 0;
  float width = 0, height = 0;
  float rotation = 0;
  bool visible = true;
  MapShape shape = MapShape::Rectangle;
  std::vector<Vector2> points;  // polygon and polyline corners, relative to (x, y)
  PropertySet properties;
};

struct MapLayer {
  std::string name;
  std::vector<MapObject> objects;
};

// Where an object sits in the world: the centre of a rectangle or ellipse, the point itself,
// or the origin that a polygon's corners are relative to. Rotation is counter-clockwise.
struct MapPlacement {
  Vector2 position;
  float rotation = 0;  // degrees, in (-180, 180]
  Vector2 size;        // world units (rectangles and ellipses)
};

// A level drawn in Tiled, read from its JSON form (.tmj). Pure data; the builder makes the
// objects. World units: one tile width of map pixels is one unit, x right, y up, and the
// middle of the map is the world origin, so the level sits around a camera at (0, 0).
struct LevelMap {
  std::string file;           // the file name, for messages ("level3.tmj")
  int width = 0, height = 0;  // in tiles
  int tileWidth = 100, tileHeight = 100;
  std::vector<MapLayer> layers;
  PropertySet properties;  // the map's own custom properties
  // Things that were read past rather than refused (tile layers, unsupported objects).
  std::vector<std::string> warnings;

  float pixelsPerUnit() const { return static_cast<float>(tileWidth); }
  // A map pixel position as a world position.
  Vector2 ToWorld(Vector2 pixel) const;
  MapPlacement Place(const MapObject& object) const;
  // Polygon or polyline corners in the object's own frame (world units, y up, unrotated).
  std::vector<Vector2> LocalPoints(const MapObject& object) const;
  // Polygon or polyline corners in the world, rotation applied.
  std::vector<Vector2> WorldPoints(const MapObject& object) const;

  const MapObject* FindObject(int id) const;
};

// What one level may hold. The shipped levels stay far below (7x15 tiles of 100 pixels, at
// most 26 objects and 8 corners to a polygon, 10 KB); a map past any of these is refused with
// a line naming the limit, before anything is built from it. Every object takes part in the
// contacts of each physics step and in the checks of the map, and a polygon's corners in its
// triangulation, so these bound the time a level can take to load and to play.
constexpr std::size_t kMaxMapBytes = 1024u * 1024u;
constexpr int kMaxMapTiles = 1000;    // tiles across and down
constexpr int kMaxTilePixels = 1000;  // the tile width and height, in map pixels
constexpr std::size_t kMaxMapObjects = 250;
constexpr std::size_t kMaxPolygonCorners = 100;
constexpr std::size_t kMaxMapCorners = 1000;  // all polygons and polylines together

// A map, or why there is none ("<file>: <problem>").
struct LevelMapResult {
  std::optional<LevelMap> map;
  std::string error;
};

// Reads a Tiled JSON map. `fileName` only names the map in messages.
LevelMapResult ParseLevelMap(const std::string& text, const std::string& fileName);
// The same through the JSON library alone, as maps that are not plain JSON are read.
LevelMapResult ParseLevelMapWithJsonLibrary(const std::string& text, const std::string& fileName);

// A polygon grown outward by `margin` at every corner (mitred, capped at sharp corners).
std::vector<Vector2> GrowPolygon(const std::vector<Vector2>& points, float margin);

}  // namespace wrapple
