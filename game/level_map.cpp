/*
 * Turns the text of a Tiled JSON map into a LevelMap and works out where its objects sit in the
 * world. ParseLevelMap tries the plain reader first and falls back to the JSON library, and both
 * feed the same ReadMap template. Its helpers throw MapError at the first fault, which ends up as
 * the result's error text, while things a level can do without become warnings on the map. Place,
 * LocalPoints and WorldPoints later turn y-down, clockwise pixels into y-up, counter-clockwise
 * world units.
 */
#include "game/level_map.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/json_input.h"
#include "engine/math.h"
#include "engine/plain_json.h"

namespace wrapple {

namespace {

using LibraryJson = nlohmann::json;

// Thrown inside the reader only; ParseLevelMap turns it into the result's reason.
struct MapError {
  // The message without the file name, which is put in front where the error is caught.
  std::string what;
};

// An empty `where` marks a fault of the map as a whole, so the message then starts without a stray
// ": ".
[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
  throw MapError{where.empty() ? problem : where + ": " + problem};
}

// Either kind of value: the library's and the plain reader's answer the same questions.
template <class Json>
const char* JsonTypeName(const Json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "a boolean";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a string";
  if (v.is_array()) return "an array";
  if (v.is_object()) return "an object";
  return "not a plain value";
}

// Hands out a pointer into the parsed document, so it holds only as long as that document does. An
// absent key gives nullptr, but a key whose value is null counts as present and is refused later
// by its type.
const LibraryJson* Find(const LibraryJson& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const PlainJson* Find(const PlainJson& object, const char* key) {
  return object.Find(key);
}

// The reader below is written once for either kind of value: the plain files the game ships
// read the fast way, and anything else through the JSON library.

// The member, or nullptr when absent; `required` turns absence into an error.
template <class Json>
const Json* Member(const Json& object, const char* key, const std::string& where, bool required) {
  const Json* v = Find(object, key);
  if (!v && required) Fail(where, std::string("missing '") + key + "'");
  return v;
}

template <class Json>
[[noreturn]] void WrongType(const Json& v, const char* key, const std::string& where,
                            const char* wanted) {
  Fail(where, std::string("'") + key + "' must be " + wanted + ", not " + JsonTypeName(v));
}

// An empty `fallback` makes the member required: Member then throws on absence, so *fallback is
// read only when it holds a value. The other readers with an optional fallback follow the same
// rule.
template <class Json>
float ReadNumber(const Json& object, const char* key, const std::string& where,
                 std::optional<float> fallback) {
  const Json* v = Member(object, key, where, !fallback);
  if (!v) return *fallback;
  if (!v->is_number()) WrongType(*v, key, where, "a number");
  // Checked as a double, before narrowing, so that an infinite or huge value such as 2e9 never
  // reaches the geometry.
  double d = v->template get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 1e9)
    Fail(where, std::string("'") + key + "' is out of range");
  return static_cast<float>(d);
}

template <class Json>
int ReadInt(const Json& object, const char* key, const std::string& where,
            std::optional<int> fallback) {
  const Json* v = Member(object, key, where, !fallback);
  if (!v) return *fallback;
  // The library holds 3.0 as a floating value, so it is refused here even though it is whole.
  if (!v->is_number_integer()) WrongType(*v, key, where, "a whole number");
  // Read wide first, so that 3000000000 is caught by the range check instead of being cut down to
  // some other int.
  auto i = v->template get<long long>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
    Fail(where, std::string("'") + key + "' is out of range");
  return static_cast<int>(i);
}

// Has no required form: an absent flag simply takes the fallback.
template <class Json>
bool ReadBool(const Json& object, const char* key, const std::string& where, bool fallback) {
  const Json* v = Member(object, key, where, false);
  if (!v) return fallback;
  if (!v->is_boolean()) WrongType(*v, key, where, "true or false");
  return v->template get<bool>();
}

template <class Json>
std::string ReadString(const Json& object, const char* key, const std::string& where,
                       std::optional<std::string> fallback) {
  const Json* v = Member(object, key, where, !fallback);
  if (!v) return *fallback;
  if (!v->is_string()) WrongType(*v, key, where, "a string");
  return v->template get<std::string>();
}

// A missing list gives an empty set, and a name given twice keeps its last value. A value that
// does not fit its declared type refuses the map, whereas an unknown type only loses that
// property.
template <class Json>
PropertySet ReadProperties(const Json& owner, const std::string& where,
                           std::vector<std::string>& warnings) {
  PropertySet out;
  const Json* list = Member(owner, "properties", where, false);
  if (!list) return out;
  if (!list->is_array()) WrongType(*list, "properties", where, "an array");
  for (const Json& p : *list) {
    if (!p.is_object())
      Fail(where, "a property must be an object, not " + std::string(JsonTypeName(p)));
    std::string name = ReadString(p, "name", where + ", a property", std::nullopt);
    std::string at = where + ", property '" + name + "'";
    // A property without a type is taken as a string.
    std::string type = ReadString(p, "type", at, "string");
    // With `required` set, Member throws rather than return nullptr, so the dereference needs no
    // check.
    const Json& v = *Member(p, "value", at, true);
    if (type == "bool") {
      if (!v.is_boolean()) WrongType(v, "value", at, "true or false");
      out[name] = v.template get<bool>();
    } else if (type == "int" || type == "object") {
      if (!v.is_number_integer()) WrongType(v, "value", at, "a whole number");
      auto i = v.template get<long long>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        Fail(at, "value out of range");
      // Both types pass the same range check; the ObjectRef wrapper is what keeps an object id
      // apart from a plain int in the variant.
      if (type == "int")
        out[name] = static_cast<int>(i);
      else
        out[name] = ObjectRef{static_cast<int>(i)};
    } else if (type == "float") {
      if (!v.is_number()) WrongType(v, "value", at, "a number");
      // Whole numbers are welcome here: 2 is stored as 2.0f in the float alternative, so later
      // type checks see a float.
      out[name] = static_cast<float>(v.template get<double>());
    } else if (type == "string" || type == "color" || type == "file") {
      if (!v.is_string()) WrongType(v, "value", at, "a string");
      out[name] = v.template get<std::string>();
    } else {
      // The value is not looked at and the name stays out of the set, so to later code the
      // property is absent.
      warnings.push_back(at + " has type '" + type +
                         "', which levels do not use; use bool, int, float, string or object");
    }
  }
  return out;
}

template <class Json>
std::vector<Vector2> ReadPoints(const Json& list, const char* key, const std::string& where) {
  if (!list.is_array()) WrongType(list, key, where, "an array");
  // Tested before any corner is read, so an oversized list costs nothing more than this message.
  if (list.size() > kMaxPolygonCorners)
    Fail(where, std::string("'") + key + "' has " + std::to_string(list.size()) +
                    " corners; a level allows at most " + std::to_string(kMaxPolygonCorners));
  std::vector<Vector2> points;
  for (const Json& p : list) {
    if (!p.is_object()) Fail(where, std::string("'") + key + "' must hold {x, y} points");
    // Corners stay relative to the object's x and y. The layer offset is not added to them,
    // because the object's position already carries it.
    points.push_back(
        {ReadNumber(p, "x", where, std::nullopt), ReadNumber(p, "y", where, std::nullopt)});
  }
  return points;
}

// Returns false (with a warning) for objects that levels cannot use.
template <class Json>
bool ReadObject(const Json& o, const std::string& layerWhere, Vector2 offset, MapObject& out,
                std::vector<std::string>& warnings) {
  if (!o.is_object()) Fail(layerWhere, "an object must be a JSON object");
  // The id comes first because every later message names the object by it, as in "layer 'boxWin',
  // object 7 'cup'".
  out.id = ReadInt(o, "id", layerWhere + ", an object", std::nullopt);
  std::string where = layerWhere + ", object " + std::to_string(out.id);
  out.name = ReadString(o, "name", where, "");
  if (!out.name.empty()) where += " '" + out.name + "'";
  // Must come before the position is read: an instance of a template may leave out values it takes
  // from the template, and a missing x would refuse the whole map instead of skipping one object.
  if (o.contains("template")) {
    warnings.push_back(where +
                       " comes from an object template; detach it (Detach Template) so "
                       "the map holds all its values; skipped");
    return false;
  }
  std::string type = ReadString(o, "type", where, "");
  std::string cls = ReadString(o, "class", where, "");
  // A non-empty "type" wins when both are given.
  out.className = type.empty() ? cls : type;
  // From here on the position includes the layer's offset, so nothing later needs to know the
  // layer.
  out.x = ReadNumber(o, "x", where, std::nullopt) + offset.x;
  out.y = ReadNumber(o, "y", where, std::nullopt) + offset.y;
  out.width = ReadNumber(o, "width", where, 0.0f);
  out.height = ReadNumber(o, "height", where, 0.0f);
  out.rotation = ReadNumber(o, "rotation", where, 0.0f);
  out.visible = ReadBool(o, "visible", where, true);
  // Read ahead of the tile and text tests below, so a malformed property refuses the map even on
  // an object that would have been skipped.
  out.properties = ReadProperties(o, where, warnings);

  if (o.contains("gid")) {
    warnings.push_back(where + " is a tile object; draw a rectangle instead; skipped");
    return false;
  }
  if (o.contains("text")) {
    warnings.push_back(where + " is a text object; skipped");
    return false;
  }
  // The first marker found decides the shape, and an object with none of them is a rectangle. A
  // "point" or "ellipse" that is present but false counts as no marker.
  if (const Json* poly = Member(o, "polygon", where, false)) {
    out.shape = MapShape::Polygon;
    out.points = ReadPoints(*poly, "polygon", where);
  } else if (const Json* line = Member(o, "polyline", where, false)) {
    out.shape = MapShape::Polyline;
    out.points = ReadPoints(*line, "polyline", where);
  } else if (ReadBool(o, "point", where, false)) {
    out.shape = MapShape::Point;
  } else if (ReadBool(o, "ellipse", where, false)) {
    out.shape = MapShape::Ellipse;
  } else {
    out.shape = MapShape::Rectangle;
  }
  return true;
}

// Gives back a complete map or throws; no half-read map leaves this function. The checks run from
// the cheapest to the costliest: map form, sizes, then layers and objects.
template <class Json>
LevelMap ReadMap(const Json& root, const std::string& fileName) {
  if (!root.is_object())
    Fail("", "the map must be a JSON object, not " + std::string(JsonTypeName(root)));
  LevelMap map;
  map.file = fileName;
  std::string orientation = ReadString(root, "orientation", "", std::nullopt);
  if (orientation != "orthogonal")
    Fail("", "orientation '" + orientation + "' is not supported; make the map orthogonal");
  if (ReadBool(root, "infinite", "", false))
    Fail("", "infinite maps are not supported; untick Infinite in the map properties");
  map.width = ReadInt(root, "width", "", std::nullopt);
  map.height = ReadInt(root, "height", "", std::nullopt);
  map.tileWidth = ReadInt(root, "tilewidth", "", 100);
  // A missing tile height follows the tile width, so it cannot set off the unequal tiles warning
  // below.
  map.tileHeight = ReadInt(root, "tileheight", "", map.tileWidth);
  // Checked before any arithmetic on them: the map's size in pixels must fit.
  if (map.width <= 0 || map.height <= 0)
    Fail("", "the map must be at least one tile wide and high");
  if (map.width > kMaxMapTiles || map.height > kMaxMapTiles)
    Fail("", "the map is " + std::to_string(map.width) + "x" + std::to_string(map.height) +
                 " tiles; a level is at most " + std::to_string(kMaxMapTiles) +
                 " tiles wide and high");
  if (map.tileWidth <= 0 || map.tileHeight <= 0) Fail("", "tile sizes must be above 0");
  // Together with the tile limit this keeps a side at 1000 * 1000 = 1000000 pixels or less, so the
  // int products in ToWorld cannot overflow.
  if (map.tileWidth > kMaxTilePixels || map.tileHeight > kMaxTilePixels)
    Fail("", "tiles are " + std::to_string(map.tileWidth) + "x" + std::to_string(map.tileHeight) +
                 " pixels; a level's tiles are at most " + std::to_string(kMaxTilePixels));
  // Not a refusal, because distances stay consistent: with 100x50 tiles, a map 10 tiles high is
  // 500 pixels and so 5 units tall, not 10.
  if (map.tileHeight != map.tileWidth)
    map.warnings.push_back("tiles are " + std::to_string(map.tileWidth) + "x" +
                           std::to_string(map.tileHeight) +
                           " pixels; the tile width sets the scale on both axes");
  map.properties = ReadProperties(root, "map", map.warnings);

  const Json* layers = Member(root, "layers", "", true);
  if (!layers->is_array()) WrongType(*layers, "layers", "", "an array");
  // Shared by all layers, since object references carry an id and no layer; a repeated id would
  // make them ambiguous.
  std::set<int> ids;
  std::size_t objectCount = 0, cornerCount = 0;
  for (const Json& l : *layers) {
    if (!l.is_object()) Fail("", "a layer must be a JSON object");
    std::string name = ReadString(l, "name", "a layer", std::nullopt);
    std::string where = "layer '" + name + "'";
    std::string type = ReadString(l, "type", where, std::nullopt);
    if (type != "objectgroup") {
      // Drops the ending so the message does not repeat it: "tilelayer" reads as "a tile layer".
      // The length test leaves a bare "layer" as it is.
      std::string kind =
          type.size() > 5 && type.ends_with("layer") ? type.substr(0, type.size() - 5) : type;
      map.warnings.push_back(where + " is a " + kind +
                             " layer; only object layers at the top level are read; ignored");
      continue;
    }
    MapLayer layer;
    layer.name = name;
    Vector2 offset{ReadNumber(l, "offsetx", where, 0.0f), ReadNumber(l, "offsety", where, 0.0f)};
    const Json* objects = Member(l, "objects", where, true);
    if (!objects->is_array()) WrongType(*objects, "objects", where, "an array");
    // Adds up over the layers before their objects are read, and counts objects that will be
    // skipped: 200 in one layer and 51 in the next are refused.
    objectCount += objects->size();
    if (objectCount > kMaxMapObjects)
      Fail("", "the map has more than " + std::to_string(kMaxMapObjects) +
                   " objects, the most a level may hold");
    for (const Json& o : *objects) {
      MapObject object;
      if (!ReadObject(o, where, offset, object, map.warnings)) continue;
      // Unlike the object count, this covers only the objects that are kept.
      cornerCount += object.points.size();
      if (cornerCount > kMaxMapCorners)
        Fail("", "the map's polygons and polylines have more than " +
                     std::to_string(kMaxMapCorners) +
                     " corners together, the most a level may hold");
      // insert reports false in `second` when the id is already there. Skipped objects never get
      // this far, so their ids may repeat.
      if (!ids.insert(object.id).second)
        Fail(where, "two objects have the id " + std::to_string(object.id));
      layer.objects.push_back(std::move(object));
    }
    map.layers.push_back(std::move(layer));
  }
  return map;
}

}  // namespace

namespace {
// True when the variant alternative at the enumerator's position is T. PropertyTypeName casts the
// variant's index to the enum, so reordering either one without the other would give wrong type
// names; the assertion stops that at compile time.
template <PropertyType type, class T>
constexpr bool kHolds =
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(type), PropertyValue>, T>;
static_assert(kHolds<PropertyType::Bool, bool> && kHolds<PropertyType::Int, int> &&
                  kHolds<PropertyType::Float, float> && kHolds<PropertyType::String, std::string> &&
                  kHolds<PropertyType::Object, ObjectRef>,
              "PropertyType follows the order of PropertyValue's alternatives");
}  // namespace

// The names must stay in the order of the PropertyType enumerators, which index them directly.
const char* PropertyTypeName(PropertyType type) {
  static constexpr const char* kNames[] = {"bool", "int", "float", "string", "object"};
  return kNames[static_cast<int>(type)];
}

const char* PropertyTypeName(const PropertyValue& value) {
  return PropertyTypeName(static_cast<PropertyType>(value.index()));
}

// Moves the origin to the middle of the map and flips y, which is why the two subtractions run
// opposite ways. On a map of 7x15 tiles of 100 pixels, pixel (0, 0) becomes (-3.5, 7.5) and pixel
// (350, 750) becomes (0, 0).
Vector2 LevelMap::ToWorld(Vector2 pixel) const {
  float ppu = pixelsPerUnit();
  float mapWidth = static_cast<float>(width * tileWidth);
  float mapHeight = static_cast<float>(height * tileHeight);
  return {(pixel.x - mapWidth * 0.5f) / ppu, (mapHeight * 0.5f - pixel.y) / ppu};
}

MapPlacement LevelMap::Place(const MapObject& object) const {
  MapPlacement p;
  // The sign changes because the y axis flips. A clockwise 270 gives -270, then 90. fmod leaves a
  // value strictly between -360 and 360, so one step of 360 is enough, and -180 becomes 180 to
  // keep the range half open.
  float r = std::fmod(-object.rotation, 360.0f);
  if (r <= -180.0f) r += 360.0f;
  if (r > 180.0f) r -= 360.0f;
  p.rotation = r == 0.0f ? 0.0f : r;  // no negative zero
  Vector2 origin{object.x, object.y};
  if (object.shape == MapShape::Rectangle || object.shape == MapShape::Ellipse) {
    // Tiled turns the shape about its top-left corner, clockwise on its y-down screen.
    float a = object.rotation * kDegToRad, c = std::cos(a), s = std::sin(a);
    float hx = object.width * 0.5f, hy = object.height * 0.5f;
    // Half the size, turned by the rotation, leads from the corner to the centre. For 200x100 at
    // (100, 100) turned by 90 degrees, the centre is (100 - 50, 100 + 100) = (50, 200). This is
    // done in y-down pixels, so the angle keeps Tiled's sign here.
    origin = {object.x + hx * c - hy * s, object.y + hx * s + hy * c};
    p.size = {object.width / pixelsPerUnit(), object.height / pixelsPerUnit()};
  }
  // Points, polygons and polylines arrive here with their own x and y as the origin, and their
  // size is left at its default.
  p.position = ToWorld(origin);
  return p;
}

// Scales and flips only; position and rotation are left to the caller. The flip mirrors the
// outline, so its winding is reversed compared with the map file.
std::vector<Vector2> LevelMap::LocalPoints(const MapObject& object) const {
  std::vector<Vector2> out;
  out.reserve(object.points.size());
  for (Vector2 q : object.points) out.push_back({q.x / pixelsPerUnit(), -q.y / pixelsPerUnit()});
  return out;
}

// Place has already turned the angle counter-clockwise, so the usual y-up rotation applies. With
// position (2, 3) and rotation 90, the local corner (1, 0) lands on (2, 4). A shape without
// corners gives an empty list.
std::vector<Vector2> LevelMap::WorldPoints(const MapObject& object) const {
  MapPlacement p = Place(object);
  float a = p.rotation * kDegToRad, c = std::cos(a), s = std::sin(a);
  std::vector<Vector2> out = LocalPoints(object);
  for (Vector2& q : out) q = {p.position.x + q.x * c - q.y * s, p.position.y + q.x * s + q.y * c};
  return out;
}

// The pointer aims into this map's own layers, so changing or destroying them makes it invalid.
const MapObject* LevelMap::FindObject(int id) const {
  for (const MapLayer& layer : layers)
    for (const MapObject& object : layer.objects)
      if (object.id == id) return &object;
  return nullptr;
}

LevelMapResult ParseLevelMap(const std::string& text, const std::string& fileName) {
  // Every level's first frame reads its map. A plain one is read the fast way; one it does not
  // take, or takes but finds fault with, is read again through the JSON library, so that a
  // fault is named in the same words whichever way the map came in.
  if (text.size() <= kMaxMapBytes) {
    // Must stay alive while ReadMap walks it. The finished map keeps its own copies of the
    // strings, so the document can go once the result is returned.
    PlainJsonDocument document;
    if (document.ParseObject(text, kMaxJsonDepth)) {
      // The result is local to the attempt, so warnings gathered before a fault are dropped and do
      // not show up twice after the second reading.
      try {
        LevelMapResult result;
        result.map = ReadMap(document.root(), fileName);
        return result;
      } catch (const MapError&) {
      }
    }
  }
  return ParseLevelMapWithJsonLibrary(text, fileName);
}

// Sets either the map or the error, never both. The size is tested before parsing, and it is here
// that a text too large for the fast way gets its message.
LevelMapResult ParseLevelMapWithJsonLibrary(const std::string& text, const std::string& fileName) {
  LevelMapResult result;
  if (text.size() > kMaxMapBytes) {
    result.error = fileName + ": " + std::to_string(text.size()) +
                   " bytes; a level map is at most " + std::to_string(kMaxMapBytes);
    return result;
  }
  std::string error;
  auto root = ParseJsonInput(text, {kMaxMapBytes, kMaxJsonDepth}, error);
  // rfind from position 0 can match only at the very start, so this asks whether the parser's
  // message begins with "not JSON". Other messages are passed on with the depth wording added.
  if (!root) {
    result.error =
        error.rfind("not JSON", 0) == 0
            ? fileName + ": not valid JSON (a Tiled map saved as JSON, .tmj, is expected)"
            : fileName + ": " + error + ", deeper than any level map";
    return result;
  }
  try {
    result.map = ReadMap(*root, fileName);
  } catch (const MapError& e) {
    result.error = fileName + ": " + e.what;
  } catch (const LibraryJson::exception& e) {
    result.error = fileName + ": " + e.what();
  }
  return result;
}

// Moves each corner along the sum of its two outward edge normals, so that both edges shift
// outward by `margin`. Corner order and count are kept, and an empty polygon gives an empty list.
std::vector<Vector2> GrowPolygon(const std::vector<Vector2>& p, float margin) {
  float area = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    Vector2 a = p[i], b = p[(i + 1) % p.size()];
    // Sums to twice the signed area, of which only the sign is used. The counter-clockwise unit
    // square gives 2, so its bottom edge, running along +x, gets the normal (0, -1), pointing
    // outward.
    area += a.x * b.y - b.x * a.y;
  }
  float side = area >= 0 ? 1.0f : -1.0f;  // outward normals differ with the winding
  auto normal = [&](Vector2 a, Vector2 b) {
    Vector2 d = b - a;
    float len = d.magnitude();
    // Two corners on the same spot have no direction between them; a zero normal avoids dividing
    // by zero and leaves the other edge to set the shift.
    return len > 1e-6f ? Vector2{d.y, -d.x} * (side / len) : Vector2{};
  };
  std::vector<Vector2> out;
  for (std::size_t i = 0; i < p.size(); ++i) {
    // The size is added before subtracting 1 because the index is unsigned and would wrap at i =
    // 0.
    Vector2 prev = p[(i + p.size() - 1) % p.size()], at = p[i], next = p[(i + 1) % p.size()];
    Vector2 n1 = normal(prev, at), n2 = normal(at, next);
    // One plus the cosine of the angle between the normals. On a straight run k is 2 and the
    // corner moves by exactly the margin; at a right angle k is 1 and it moves by the margin along
    // both normals. At a sharp spike k nears 0, and the floor of 0.25 keeps the shift within about
    // 2.83 margins.
    float k = 1 + n1.x * n2.x + n1.y * n2.y;
    Vector2 shift = (n1 + n2) * (margin / std::max(k, 0.25f));
    out.push_back(at + shift);
  }
  return out;
}

}  // namespace wrapple
