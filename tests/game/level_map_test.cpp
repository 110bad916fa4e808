/*
 * Checks how ParseLevelMap turns Tiled's JSON into a LevelMap: placement, scale, typed properties,
 * classes, skipped objects and refusals. MapWith wraps objects in a small valid map, and Parse
 * sends it through text and expects no error before the test looks at the result. The tests of
 * malformed and oversized maps call ParseLevelMap directly, because there the error is what they
 * want. Tiled measures in pixels with y down and turns clockwise, while the world uses units with
 * y up and counter-clockwise turns, so many expected values have a flipped sign.
 */
#include "game/level_map.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "support/map_json.h"

namespace wrapple {
namespace {

using Json = nlohmann::json;

// A 7 x 15 map of 100-pixel tiles: 700 x 1500 pixels, world x -3.5..3.5, y -7.5..7.5.
Json MapWith(Json objects, Json extra = Json::object()) {
  // The objects go into one layer, "boxlose", whose name comes back in the error texts below. They
  // pass through ListOf because braces around a single Json value may give the value itself
  // instead of a list of one.
  Json map = {{"type", "map"},
              {"orientation", "orthogonal"},
              {"width", 7},
              {"height", 15},
              {"tilewidth", 100},
              {"tileheight", 100},
              {"infinite", false},
              {"layers",
               {{{"type", "objectgroup"},
                 {"name", "boxlose"},
                 {"id", 1},
                 {"objects", testing::map::ListOf(objects)}}}}};
  // Members of extra replace those of the same name, so a test can change the tile size or add map
  // properties. A "layers" member would replace the whole list, objects included.
  map.update(extra);
  return map;
}

// For maps that must be read. A refusal is recorded as a failure with its reason, and the caller
// goes on with a default LevelMap, so the empty optional is never opened.
LevelMap Parse(const Json& map) {
  LevelMapResult r = ParseLevelMap(map.dump(), "test.tmj");
  EXPECT_TRUE(r.error.empty()) << r.error;
  return r.map.value_or(LevelMap{});
}

// Turning goes through sines and cosines in floats, so the results are compared within 1e-4 and
// not for equality.
void ExpectNear(Vector2 got, Vector2 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

TEST(LevelMapTest, TiledPlacementBecomesWorldCentreAndCounterClockwiseRotation) {
  struct Case {
    const char* what;
    Json object;
    Vector2 position;
    float rotation;
    Vector2 size;
  };
  // Takes Tiled's terms: the top-left corner and size in pixels, and degrees clockwise.
  auto rect = [](float x, float y, float w, float h, float rotation) {
    return Json{{"x", x}, {"y", y}, {"width", w}, {"height", h}, {"rotation", rotation}};
  };
  Json point = {{"x", 350}, {"y", 750}, {"point", true}};
  Json ellipse = rect(0, 0, 100, 100, 0);
  ellipse["ellipse"] = true;
  // The expected position is the centre. For the quarter turn, the centre lies (100, 50) pixels
  // from the corner; turned clockwise that is (-50, 100), so pixel (300, 850), or (-0.5, -1) in
  // the world. Rotation changes sign and is brought into the range above -180 up to 180: 330
  // becomes 30, and both 180 and -180 give 180. The size stays that of the unturned box.
  const Case cases[] = {
      {"top-left tile", rect(0, 0, 100, 100, 0), {-3.0f, 7.0f}, 0, {1, 1}},
      {"map middle", rect(300, 700, 100, 100, 0), {0, 0}, 0, {1, 1}},
      // Tiled turns about the top-left corner, clockwise with y down.
      {"quarter turn clockwise", rect(350, 750, 200, 100, 90), {-0.5f, -1.0f}, -90, {2, 1}},
      {"half turn", rect(350, 750, 200, 100, 180), {-1.0f, 0.5f}, 180, {2, 1}},
      {"-180 is 180", rect(350, 750, 200, 100, -180), {-1.0f, 0.5f}, 180, {2, 1}},
      {"330 is 30 counter-clockwise",
       rect(350, 750, 200, 100, 330),
       {1.1160254f, 0.0669873f},
       30,
       {2, 1}},
      {"-90 is a quarter turn the other way",
       rect(350, 750, 200, 100, -90),
       {0.5f, 1.0f},
       90,
       {2, 1}},
      {"ellipse hangs from its corner too", ellipse, {-3.0f, 7.0f}, 0, {1, 1}},
      {"point is where it is", point, {0, 0}, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    Json object = c.object;
    // The cases leave the id out, so it is added here for all of them.
    object["id"] = 1;
    LevelMap map = Parse(MapWith({object}));
    ASSERT_EQ(map.layers.size(), 1u) << c.what;
    MapPlacement p = map.Place(map.layers[0].objects[0]);
    ExpectNear(p.position, c.position, c.what);
    EXPECT_NEAR(p.rotation, c.rotation, 1e-4f) << c.what;
    ExpectNear(p.size, c.size, c.what);
  }
}

TEST(LevelMapTest, PolygonCornersTurnWithTheObjectAboutItsOrigin) {
  // The corners are pixel offsets from the object's own position, which here is the middle of the
  // map, so the world origin.
  Json triangle = {
      {"id", 1},
      {"x", 350},
      {"y", 750},
      {"rotation", 90},
      {"polygon", {{{"x", 0}, {"y", 0}}, {{"x", 100}, {"y", 0}}, {{"x", 0}, {"y", -100}}}}};
  LevelMap map = Parse(MapWith({triangle}));
  const MapObject& o = map.layers[0].objects[0];
  EXPECT_EQ(o.shape, MapShape::Polygon);
  // Local points are scaled and have y flipped, but are not turned: (0, -100) pixels becomes (0,
  // 1).
  auto local = map.LocalPoints(o);
  ASSERT_EQ(local.size(), 3u);
  ExpectNear(local[1], {1, 0}, "local x stays");
  ExpectNear(local[2], {0, 1}, "local y flips up");
  // World points add the turn and the position. A quarter turn clockwise takes local (1, 0) to (0,
  // -1) and (0, 1) to (1, 0).
  auto world = map.WorldPoints(o);
  ExpectNear(world[0], {0, 0}, "origin");
  ExpectNear(world[1], {0, -1}, "right turns down");
  ExpectNear(world[2], {1, 0}, "up turns right");
}

TEST(LevelMapTest, TileWidthSetsTheScaleAndLayerOffsetsMoveObjects) {
  Json map = MapWith({{{"id", 1}, {"x", 0}, {"y", 0}, {"point", true}}},
                     {{"tilewidth", 50}, {"tileheight", 50}});
  // Layer offsets are pixels too, y down: at 50 pixels a unit, 25 is half a unit right and -50 is
  // one unit up.
  map["layers"][0]["offsetx"] = 25;
  map["layers"][0]["offsety"] = -50;
  LevelMap m = Parse(map);
  EXPECT_EQ(m.pixelsPerUnit(), 50);
  // 350 x 750 pixels: the origin sits 3.5 units left and 7.5 up; the offset moves it by
  // half a unit right and one unit up.
  ExpectNear(m.Place(m.layers[0].objects[0]).position, {-3.0f, 8.5f}, "offset point");
}

TEST(LevelMapTest, PropertiesKeepTheirTiledTypes) {
  // The declared type decides how a value is kept, not how the JSON number is written. The speed
  // of 2 has no decimal point but must come out as a float, and colours and files stay strings.
  Json props = {{{"name", "flag"}, {"type", "bool"}, {"value", true}},
                {{"name", "count"}, {"type", "int"}, {"value", -3}},
                {{"name", "speed"}, {"type", "float"}, {"value", 2}},
                {{"name", "ratio"}, {"type", "float"}, {"value", 0.25}},
                {{"name", "anim"}, {"type", "string"}, {"value", "finishToLose2"}},
                {{"name", "plain"}, {"value", "no type means string"}},
                {{"name", "tint"}, {"type", "color"}, {"value", "#ff00ff00"}},
                {{"name", "art"}, {"type", "file"}, {"value", "art/level/star.svg"}},
                {{"name", "next"}, {"type", "object"}, {"value", 7}},
                {{"name", "group"}, {"type", "class"}, {"value", Json::object()}}};
  Json map =
      MapWith({{{"id", 1}, {"x", 0}, {"y", 0}, {"properties", props}}},
              {{"properties", {{{"name", "speedZoom"}, {"type", "float"}, {"value", 4.5}}}}});
  LevelMap m = Parse(map);
  const PropertySet& p = m.layers[0].objects[0].properties;
  // PropertyValue is a variant, so equality also needs the same type inside: an int 2 would not
  // equal the float 2.
  EXPECT_EQ(p.at("flag"), PropertyValue(true));
  EXPECT_EQ(p.at("count"), PropertyValue(-3));
  EXPECT_EQ(p.at("speed"), PropertyValue(2.0f));
  EXPECT_EQ(p.at("ratio"), PropertyValue(0.25f));
  EXPECT_EQ(p.at("anim"), PropertyValue(std::string("finishToLose2")));
  EXPECT_EQ(p.at("plain"), PropertyValue(std::string("no type means string")));
  EXPECT_EQ(p.at("tint"), PropertyValue(std::string("#ff00ff00")));
  EXPECT_EQ(p.at("art"), PropertyValue(std::string("art/level/star.svg")));
  EXPECT_EQ(p.at("next"), PropertyValue(ObjectRef{7}));
  EXPECT_EQ(std::string(PropertyTypeName(p.at("next"))), "object");
  // A property of a type the reader does not keep is left out of the set and leaves one warning,
  // while the rest of the object is still read.
  EXPECT_EQ(p.count("group"), 0u);
  ASSERT_EQ(m.warnings.size(), 1u);
  EXPECT_NE(m.warnings[0].find("property 'group' has type 'class'"), std::string::npos)
      << m.warnings[0];
  EXPECT_EQ(m.properties.at("speedZoom"), PropertyValue(4.5f));
}

TEST(LevelMapTest, ClassIsReadFromTypeOrClass) {
  struct Case {
    Json members;
    const char* want;
  };
  const Case cases[] = {
      {{{"type", "WinObj2"}}, "WinObj2"},               // Tiled 1.8
      {{{"class", "WinObj3"}}, "WinObj3"},              // Tiled 1.9 and later
      {{{"type", ""}, {"class", "WinObj"}}, "WinObj"},  // an empty one gives way
      {Json::object(), ""},
  };
  for (const Case& c : cases) {
    Json object = {{"id", 1}, {"x", 0}, {"y", 0}};
    // The base object has neither member, so the last case shows that a missing class reads as an
    // empty text and not as an error.
    object.update(c.members);
    LevelMap m = Parse(MapWith({object}));
    EXPECT_EQ(m.layers[0].objects[0].className, c.want) << c.members.dump();
  }
}

TEST(LevelMapTest, ObjectsLevelsCannotUseAreSkippedWithAWarning) {
  // Three objects are of kinds that get skipped. The fourth is only hidden, and must be kept with
  // visible set to false.
  Json map = MapWith({{{"id", 1}, {"x", 0}, {"y", 0}, {"gid", 3}},
                      {{"id", 2}, {"x", 0}, {"y", 0}, {"template", "crate.tx"}},
                      {{"id", 3}, {"x", 0}, {"y", 0}, {"text", {{"text", "hi"}}}},
                      {{"id", 4}, {"x", 0}, {"y", 0}, {"visible", false}}});
  map["layers"].push_back({{"type", "tilelayer"}, {"name", "ground"}, {"data", {1, 2}}});
  LevelMap m = Parse(map);
  ASSERT_EQ(m.layers.size(), 1u);
  ASSERT_EQ(m.layers[0].objects.size(), 1u);
  EXPECT_FALSE(m.layers[0].objects[0].visible);
  // One warning for each skipped object and one for the tile layer, in reading order; the hidden
  // object adds none.
  ASSERT_EQ(m.warnings.size(), 4u);
  EXPECT_NE(m.warnings[0].find("tile object"), std::string::npos) << m.warnings[0];
  EXPECT_NE(m.warnings[1].find("Detach Template"), std::string::npos) << m.warnings[1];
  EXPECT_NE(m.warnings[2].find("text object"), std::string::npos) << m.warnings[2];
  EXPECT_NE(m.warnings[3].find("layer 'ground' is a tile layer"), std::string::npos)
      << m.warnings[3];
}

TEST(LevelMapTest, MalformedMapsGiveNoMapAndSayWhy) {
  Json good = MapWith({{{"id", 3}, {"x", 0}, {"y", 0}}});
  // Each case changes its own copy of the good map, so the edits do not add up.
  auto with = [&](const std::function<void(Json&)>& change) {
    Json m = good;
    change(m);
    return m.dump();
  };
  struct Case {
    std::string text;
    const char* reason;
  };
  // The reasons lead from the file inwards to the layer, the object and the property. When the id
  // itself cannot be read, the message has to say "an object", as there is no number to name it
  // by.
  const Case cases[] = {
      {"{ not json", "bad.tmj: not valid JSON"},
      {"[1, 2]", "bad.tmj: the map must be a JSON object, not an array"},
      {with([](Json& m) { m.erase("orientation"); }), "bad.tmj: missing 'orientation'"},
      {with([](Json& m) { m["orientation"] = "isometric"; }),
       "bad.tmj: orientation 'isometric' is not supported"},
      {with([](Json& m) { m["infinite"] = true; }), "bad.tmj: infinite maps are not supported"},
      {with([](Json& m) { m["width"] = "7"; }),
       "bad.tmj: 'width' must be a whole number, not a string"},
      {with([](Json& m) { m["tilewidth"] = 0; }), "bad.tmj: tile sizes must be above 0"},
      {with([](Json& m) { m.erase("layers"); }), "bad.tmj: missing 'layers'"},
      {with([](Json& m) { m["layers"] = Json::object(); }), "bad.tmj: 'layers' must be an array"},
      {with([](Json& m) { m["layers"][0].erase("objects"); }),
       "bad.tmj: layer 'boxlose': missing 'objects'"},
      {with([](Json& m) { m["layers"][0]["objects"][0].erase("x"); }),
       "bad.tmj: layer 'boxlose', object 3: missing 'x'"},
      {with([](Json& m) { m["layers"][0]["objects"][0]["rotation"] = "90"; }),
       "bad.tmj: layer 'boxlose', object 3: 'rotation' must be a number, not a string"},
      {with([](Json& m) { m["layers"][0]["objects"][0]["id"] = 1.5; }),
       "bad.tmj: layer 'boxlose', an object: 'id' must be a whole number, not a number"},
      {with([](Json& m) {
         // A list of plain numbers is a valid array, so this reaches the check of the single
         // points.
         m["layers"][0]["objects"][0]["polygon"] = {1, 2};
       }),
       "bad.tmj: layer 'boxlose', object 3: 'polygon' must hold {x, y} points"},
      {with([](Json& m) {
         // The value must agree with the declared type; a text under "int" refuses the whole map
         // and is not skipped with a warning.
         m["layers"][0]["objects"][0]["properties"] = {
             {{"name", "speed"}, {"type", "int"}, {"value", "fast"}}};
       }),
       "bad.tmj: layer 'boxlose', object 3, property 'speed': 'value' must be a whole number, "
       "not a string"},
      {with([](Json& m) { m["layers"][0]["objects"].push_back(m["layers"][0]["objects"][0]); }),
       "bad.tmj: layer 'boxlose': two objects have the id 3"},
  };
  for (const Case& c : cases) {
    LevelMapResult r = ParseLevelMap(c.text, "bad.tmj");
    EXPECT_FALSE(r.map.has_value()) << c.reason;
    // Only the start of the message is compared, which leaves the details after "not valid JSON"
    // free to differ.
    EXPECT_EQ(r.error.rfind(c.reason, 0), 0u) << "got: " << r.error << "\nwant: " << c.reason;
  }
}

// A level past any of its limits is refused by name before anything is built from it; one at
// the limits is read.
TEST(LevelMapTest, MapsPastTheLimitsAreRefused) {
  Json good = MapWith({{{"id", 3}, {"x", 0}, {"y", 0}}});
  auto with = [&](const std::function<void(Json&)>& change) {
    Json m = good;
    change(m);
    return m.dump();
  };
  // Fills the layer with n objects, each a polygon if corners is above 0. The ids run from 1 to n
  // because a repeated id would be refused for its own reason and hide the limit under test.
  auto objects = [](Json& m, int n, int corners) {
    Json& list = m["layers"][0]["objects"];
    list = Json::array();
    for (int i = 0; i < n; ++i) {
      Json o = {{"id", i + 1}, {"x", 10}, {"y", 10}};
      if (corners > 0) {
        o["polygon"] = Json::array();
        // Odd corners lie on the x axis and even ones on the y axis, giving (0, 0), (1, 0), (0,
        // 2), (3, 0) and so on, so no two share a place.
        for (int k = 0; k < corners; ++k)
          o["polygon"].push_back({{"x", k % 2 ? k : 0}, {"y", k % 2 ? 0 : k}});
      }
      list.push_back(o);
    }
  };
  struct Case {
    std::string text;
    const char* reason;  // empty: read
  };
  // Most limits are tried at the last value allowed and one step past it. For the corner total, 10
  // polygons of 100 make exactly 1000 and 11 make 1100, while no single polygon passes its own
  // limit of 100. The deep nesting takes 200000 bytes, which is below the byte limit, so depth is
  // what refuses it.
  const Case cases[] = {
      // width * tilewidth in map pixels would not fit an int.
      {with([](Json& m) {
         // Each number fits an int by itself, so both are read; the size must be refused before
         // anything multiplies them.
         m["width"] = 2000000000;
         m["tilewidth"] = 2000000000;
       }),
       "bad.tmj: the map is 2000000000x15 tiles; a level is at most 1000 tiles wide and high"},
      {with([](Json& m) { m["height"] = 1001; }), "bad.tmj: the map is 7x1001 tiles"},
      {with([](Json& m) { m["tilewidth"] = 1001; }), "bad.tmj: tiles are 1001x100 pixels"},
      {with([](Json& m) {
         // The largest size allowed on all three counts, 1000000 pixels wide, must still be read.
         m["width"] = 1000;
         m["height"] = 1000;
         m["tilewidth"] = 1000;
       }),
       ""},
      {with([&](Json& m) { objects(m, 250, 0); }), ""},
      {with([&](Json& m) { objects(m, 251, 0); }),
       "bad.tmj: the map has more than 250 objects, the most a level may hold"},
      {with([&](Json& m) { objects(m, 1, 100); }), ""},
      {with([&](Json& m) { objects(m, 1, 101); }),
       "bad.tmj: layer 'boxlose', object 1: 'polygon' has 101 corners; a level allows at most 100"},
      {with([&](Json& m) { objects(m, 10, 100); }), ""},
      {with([&](Json& m) { objects(m, 11, 100); }),
       "bad.tmj: the map's polygons and polylines have more than 1000 corners together"},
      {with([](Json& m) { m["padding"] = std::string(1u << 20, ' '); }),
       "bytes; a level map is at most 1048576"},
      {std::string(100000, '[') + std::string(100000, ']'),
       "bad.tmj: nested deeper than 64 levels, deeper than any level map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    LevelMapResult r = ParseLevelMap(c.text, "bad.tmj");
    if (std::string(c.reason).empty()) {
      EXPECT_TRUE(r.map.has_value()) << r.error;
    } else {
      EXPECT_FALSE(r.map.has_value());
      // The reason may stand anywhere in the message, since the padding case leaves out the byte
      // count that comes before its words.
      EXPECT_NE(r.error.find(c.reason), std::string::npos) << "got: " << r.error;
    }
  }
}

}  // namespace
}  // namespace wrapple
