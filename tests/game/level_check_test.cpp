/*
 * Builds small Tiled maps as JSON, spoils them one way at a time and checks what the level checker
 * reports as errors, warnings and summary figures. The map tests mostly start from GoodMap, edit
 * it through LayerOf, run it through Check and search the report with Mentions, while Lines prints
 * the whole report when an expectation fails. Errors mean that a level does not pass, and the
 * refused flag marks those the game could not build at all. The catalogue tests write maps and a
 * level list to a temporary directory and check them together through CheckCatalogue.
 */
#include "game/level_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/character_template.h"
#include "support/map_json.h"
#include "support/temp_dir.h"

namespace wrapple {
namespace {

using Json = nlohmann::json;
using testing::map::Layer;
using testing::map::Point;
using testing::map::Polyline;
using testing::map::Prop;
using testing::map::Rect;

// A small level that passes every check: the hand starts low, a crate bar lies across the
// middle, and the star sits above it, two bends away round the bar's left end.
Json GoodMap() {
  // Positions are world units from the map's middle, so x runs from -3.5 to 3.5 and y from -7.5 to
  // 7.5. The bar covers x -2 to 3, which leaves 1.5 units free on its left and 0.5 on its right;
  // the hint passes it at x -2.2. Tests pick objects by index, so new ones belong at the end of a
  // layer: in "level", 1 is pointStart, 5 the hint and 6 the tut pointer.
  return {
      {"type", "map"},
      {"orientation", "orthogonal"},
      {"width", 7},
      {"height", 15},
      {"tilewidth", 100},
      {"tileheight", 100},
      {"layers",
       {Layer("boxnormal", {Rect(1, "", "bar", 0.5f, 0, 5, 1)}), Layer("boxlose", Json::array()),
        Layer("boxWin", {Rect(2, "WinObj", "star", 0, 4, 0.8f, 0.8f)}),
        Layer("level", {Point(10, "character", -0.78f, -6), Point(11, "pointStart", 0, -5),
                        Point(12, "centerWinZoom", 0, 0), Point(13, "centerLoseZoom", 0, 0),
                        Point(14, "centerLoseZoom2", 0, 0),
                        Polyline(15, "hint", {{0, -5}, {-2.2f, -0.6f}, {-2.2f, 0.6f}, {0, 4}}),
                        Point(16, "tut", 0, -4)})}}};
}

// Returns a reference to the object list inside the map, so assigning, erasing or pushing through
// it changes the map itself. The reference must not be kept across a change to the layers array,
// which may move the layers.
Json& LayerOf(Json& map, const std::string& name) {
  for (Json& layer : map["layers"])
    if (layer["name"] == name) return layer["objects"];
  // A misspelt layer name ends the test here; going on would leave the map unspoilt and the
  // failure hard to place.
  throw std::runtime_error("no layer " + name);
}

// Goes through text, as a map file would, so the parser is exercised along with the checks. The
// file name is fixed because tests expect it at the start of the messages.
LevelReport Check(const Json& map, LevelCheckOptions options = {}) {
  return CheckLevelText(map.dump(), "AllLevel/level9.tmj", options);
}

// Looks for a part of a line, so a case gives only the words that matter to it. An empty list
// gives false whatever the part is.
bool Mentions(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// Joins both lists, so a failed expectation also shows the messages it was not looking for.
std::string Lines(const LevelReport& r) {
  std::string out;
  for (auto& e : r.errors) out += "error: " + e + "\n";
  for (auto& w : r.warnings) out += "warning: " + w + "\n";
  return out;
}

// The pointer is asked for so that the empty warning list also shows that the map has one. Other
// tests lean on this: if the unspoilt map drew messages of its own, theirs would prove little.
TEST(LevelCheckTest, TheGoodMapPassesAndIsSummed) {
  LevelReport r = Check(GoodMap(), {.arm = {}, .wantsPointer = true});
  EXPECT_TRUE(r.errors.empty()) << Lines(r);
  EXPECT_TRUE(r.warnings.empty()) << Lines(r);
  EXPECT_EQ(r.summary.width, 7);
  EXPECT_EQ(r.summary.crates, 1);
  EXPECT_EQ(r.summary.goals.at("WinObj"), 1);
  EXPECT_EQ(r.summary.hintPoints, 4);
  // Round the bar's left end: under it, then over it.
  EXPECT_EQ(r.summary.mostBends, 2);
}

// One way to spoil GoodMap, with words the report must then contain. breakIt edits in place the
// map it is given. DoubtfulMapsWarnOnly uses the type for warnings and does not look at refused.
struct BrokenMap {
  const char* name;
  std::function<void(Json&)> breakIt;
  const char* reason;
  bool refused;  // the game itself would not build it
};

// Each broken map gives its own reason, naming the file.
TEST(LevelCheckTest, BrokenMapsGiveTheirReason) {
  // The cases up to the missing shooter cannot be built; from the missing hint on, the map builds
  // but fails a check. For the turned plank, the star's middle at pixel (350, 350) is (28, 113)
  // from the corner the plank turns about; turned back by 45 degrees that is about (100, 60),
  // inside the 500 x 120 plank.
  const BrokenMap cases[] = {
      {"infinite", [](Json& m) { m["infinite"] = true; }, "infinite maps are not supported", true},
      {"isometric", [](Json& m) { m["orientation"] = "isometric"; }, "orientation 'isometric'",
       true},
      {"layer without objects", [](Json& m) { m["layers"][0].erase("objects"); },
       "missing 'objects'", true},
      {"goal of unknown class", [](Json& m) { LayerOf(m, "boxWin")[0]["type"] = "WinObj9"; },
       "has the class 'WinObj9'", true},
      {"mover with one waypoint",
       [](Json& m) {
         // The one waypoint named does exist, so the count of waypoints is what draws the error,
         // not a dangling reference.
         LayerOf(m, "boxlose") = {
             Point(20, "waypoint", 2, 2),
             Rect(21, "", "saw", 2, 2, 0.5f, 0.5f,
                  {Prop("typeObj", "int", 1), Prop("pointMoves0", "object", 20)})};
       },
       "(Move) needs 2 waypoints", true},
      {"laser without beam ends",
       [](Json& m) {
         // Json::array keeps a single object a list; plain braces around one Json value may just
         // copy the value.
         LayerOf(m, "boxlose") =
             Json::array({Rect(21, "", "beam", 2, 2, 2, 0.1f, {Prop("typeObj", "int", 5)})});
       },
       "(Laser) needs 2 waypoints", true},
      {"shot without its shooter",
       [](Json& m) {
         // The waypoint is given so that the missing myObjectShot is what gets reported.
         LayerOf(m, "boxlose") = {
             Point(20, "waypoint", 2, 2),
             Rect(21, "", "bullet", 2, 2, 0.3f, 0.3f,
                  {Prop("typeObj", "int", 3), Prop("pointMoves0", "object", 20)})};
       },
       "needs the object property myObjectShot", true},
      {"no hint line", [](Json& m) { LayerOf(m, "level").erase(5); }, "no hint line", false},
      {"hint of one point",
       [](Json& m) {
         // A line of one point still parses, so the map is not refused, but it counts the same as
         // having no hint.
         LayerOf(m, "level")[5]["polyline"] = {{{"x", 0}, {"y", 0}}};
       },
       "no hint line", false},
      {"no goals", [](Json& m) { LayerOf(m, "boxWin") = Json::array(); }, "has no goals", false},
      {"goal inside a crate",
       [](Json& m) { LayerOf(m, "boxWin")[0] = Rect(2, "WinObj", "star", 1, 0, 0.4f, 0.4f); },
       "'star' (id 2) lies inside a crate", false},
      {"goal inside a round crate",
       [](Json& m) {
         // A circle of radius 0.6 about the star's middle. The star's corners are about 0.57 from
         // there, so the whole star is inside.
         Json round = Rect(3, "", "", 0, 4, 1.2f, 1.2f);
         round["ellipse"] = true;
         LayerOf(m, "boxnormal").push_back(round);
       },
       "'star' (id 2) lies inside a crate", false},
      {"goal inside a turned plank",
       [](Json& m) {
         // Turned 45 degrees, the plank's upper end covers the star; lying flat about the same
         // middle, it would pass below it.
         LayerOf(m, "boxnormal")
             .push_back({{"id", 3},
                         {"name", ""},
                         {"type", ""},
                         {"x", 322},
                         {"y", 237},
                         {"width", 500},
                         {"height", 120},
                         {"rotation", 45}});
       },
       "'star' (id 2) lies inside a crate", false},
      {"goal outside the map",
       [](Json& m) { LayerOf(m, "boxWin")[0] = Rect(2, "WinObj", "star", 0, 9, 0.8f, 0.8f); },
       "'star' (id 2) lies outside the map", false},
      {"goal walled in",
       [](Json& m) {
         // Four planks replace the bar and close a room from x -1.1 to 1.1 and y 3.2 to 4.8. The
         // star fits inside without touching them, so only the search for a way can find the
         // trouble.
         LayerOf(m, "boxnormal") = {Rect(1, "", "", 0, 5, 3, 0.4f), Rect(3, "", "", 0, 3, 3, 0.4f),
                                    Rect(4, "", "", -1.3f, 4, 0.4f, 2.4f),
                                    Rect(5, "", "", 1.3f, 4, 0.4f, 2.4f)};
       },
       "crates wall it off", false},
      {"hidden goal", [](Json& m) { LayerOf(m, "boxWin")[0]["visible"] = false; }, "is hidden",
       false},
      {"hand inside a crate",
       [](Json& m) { LayerOf(m, "boxnormal")[0] = Rect(1, "", "", 0, -5, 1, 1); },
       "the hand starts inside a crate", false},
  };
  for (const BrokenMap& c : cases) {
    SCOPED_TRACE(c.name);
    Json map = GoodMap();
    c.breakIt(map);
    LevelReport r = Check(map);
    // An ASSERT, because front() below must not be called on an empty list.
    ASSERT_FALSE(r.errors.empty()) << Lines(r);
    EXPECT_TRUE(Mentions(r.errors, c.reason)) << Lines(r);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the file name.
    EXPECT_EQ(r.errors.front().rfind("AllLevel/level9.tmj: ", 0), 0u) << r.errors.front();
    EXPECT_EQ(r.refused, c.refused);
  }
}

TEST(LevelCheckTest, TextThatIsNoMapIsRefused) {
  // The text stops inside an array, so no map comes of it: parsed is false as well as refused
  // being true.
  LevelReport r = CheckLevelText("{\"layers\": [", "AllLevel/level9.tmj", {});
  EXPECT_TRUE(r.refused);
  EXPECT_FALSE(r.parsed);
  EXPECT_TRUE(Mentions(r.errors, "AllLevel/level9.tmj: not valid JSON")) << Lines(r);
}

// Things worth a look that do not stop the level.
TEST(LevelCheckTest, DoubtfulMapsWarnOnly) {
  const BrokenMap cases[] = {
      {"typo in a property",
       [](Json& m) {
         LayerOf(m, "boxnormal")[0]["properties"] = Json::array({Prop("Sprite", "string", "x")});
       },
       "has the property 'Sprite', which the game does not read", false},
      {"unknown class", [](Json& m) { LayerOf(m, "boxnormal").push_back(Point(30, "lamp", 3, 6)); },
       "has the class 'lamp'", false},
      {"goal behind still spikes",
       [](Json& m) {
         // The spikes span the full width of 7 between the hand and the star and have no
         // waypoints. The way must cross them, yet this stays a warning.
         LayerOf(m, "boxlose") = Json::array({Rect(21, "", "spikes", 0, 3, 7, 0.3f)});
       },
       "touches a deadly object that stands still", false},
      {"hint far from pointStart",
       [](Json& m) {
         // From (2, -2) to pointStart at (0, -5) is the root of 4 + 9, or 3.61. The line still
         // ends on the star, so its end draws no warning.
         LayerOf(m, "level")[5] = Polyline(15, "hint", {{2, -2}, {0, 4}});
       },
       "starts 3.61 units from pointStart", false},
      {"hint ending off the goal",
       [](Json& m) {
         // The end is 3 across and 2 down from the star at (0, 4), again 3.61, while the start
         // stays right.
         LayerOf(m, "level")[5] = Polyline(15, "hint", {{0, -5}, {-3, 2}});
       },
       "ends 3.61 units from the nearest goal", false},
      {"pointStart away from the hand",
       [](Json& m) { LayerOf(m, "level")[1] = Point(11, "pointStart", 2, -5); },
       "pointStart is 2.00 units from where the hand rests", false},
      {"first level without a pointer", [](Json& m) { LayerOf(m, "level").erase(6); },
       "no tut pointer", false},
  };
  for (const BrokenMap& c : cases) {
    SCOPED_TRACE(c.name);
    Json map = GoodMap();
    c.breakIt(map);
    // The last case needs wantsPointer, since that is what makes a missing tut pointer worth a
    // warning.
    LevelReport r = Check(map, {.arm = {}, .wantsPointer = true});
    EXPECT_TRUE(r.errors.empty()) << Lines(r);
    EXPECT_TRUE(Mentions(r.warnings, c.reason)) << Lines(r);
  }
}

// A moving blade on the only way is a matter of timing, not a dead end.
TEST(LevelCheckTest, MovingDeadlyObjectsDoNotBlockTheWay) {
  // The saw has the size and place of the still spikes above; two waypoints and a speed are what
  // make the difference.
  Json map = GoodMap();
  LayerOf(map, "boxlose") = {Point(20, "waypoint", -3, 3), Point(22, "waypoint", 3, 3),
                             Rect(21, "", "saw", 0, 3, 7, 0.3f,
                                  {Prop("typeObj", "int", 1), Prop("pointMoves0", "object", 20),
                                   Prop("pointMoves1", "object", 22), Prop("speed", "float", 1)})};
  LevelReport r = Check(map);
  EXPECT_TRUE(r.errors.empty()) << Lines(r);
  EXPECT_FALSE(Mentions(r.warnings, "deadly")) << Lines(r);
  EXPECT_EQ(r.summary.deadly.at("Move"), 1);
}

TEST(LevelCheckTest, TheArmsPieceLimitBoundsTheBends) {
  // Two bends make three pieces: the arm must allow more than that.
  EXPECT_TRUE(Mentions(Check(GoodMap(), {.arm = {.pieceLimit = 3}}).errors,
                       "needs at least 2 bends of the arm (3 pieces); the arm resets at 3"));
  EXPECT_TRUE(Check(GoodMap(), {.arm = {.pieceLimit = 4}}).errors.empty());
  // The hand resets the arm at maxPiece, but never below 150 pieces.
  EXPECT_EQ(ArmPieceLimit(120), 150);
  EXPECT_EQ(ArmPieceLimit(150), 150);
  EXPECT_EQ(ArmPieceLimit(200), 200);
}

// The order matters: the first reading needs an engine with no character registered. The later
// limit must be above the floor, or it could not be told from the fallback.
TEST(LevelCheckTest, TheArmComesFromTheCharacter) {
  EngineOptions options;
  options.contentRoots = {WRAPPLE_CONTENT_DIR};
  Engine engine(options);
  EXPECT_EQ(ReadArm(engine).pieceLimit, kArmPieceFloor);  // no character: the floor
  RegisterCharacterTemplate(engine);
  ArmFacts arm = ReadArm(engine);
  EXPECT_GT(arm.pieceLimit, kArmPieceFloor);
  EXPECT_GT(arm.handOffset.x, 0);  // the hand rests right of the feet, above them
  EXPECT_GT(arm.handOffset.y, 0);
}

// Each test gets a fresh directory that stands in for the content root, with maps under AllLevel
// and the list under TextAsset.
class CatalogueCheckTest : public ::testing::Test {
 protected:
  void Write(const std::string& file, const std::string& text) { content.Write(file, text); }
  testing::TempDir content;
};

// The list names prefabs 4, 2, 6 and 4: a good map, one without goals, one with no file, and the
// first again. The repeated prefab still gets its own entry, hence four levels.
TEST_F(CatalogueCheckTest, ChecksEveryEntryInPlayOrder) {
  Json broken = GoodMap();
  LayerOf(broken, "boxWin") = Json::array();
  Write("AllLevel/level4.tmj", GoodMap().dump());
  Write("AllLevel/level2.tmj", broken.dump());
  Write("AllLevel/level8.tmj", GoodMap().dump());  // in no entry
  Write("TextAsset/Level.json",
        R"({"version":"0.1","info":[{"level":1,"prefab":4},{"level":2,"prefab":2},)"
        R"({"level":3,"prefab":6},{"level":4,"prefab":4}]})");
  CatalogueReport r = CheckCatalogue(content.str(), {});
  ASSERT_EQ(r.levels.size(), 4u);
  EXPECT_TRUE(r.HasErrors());
  EXPECT_EQ(r.levels[0].prefab, 4);
  EXPECT_TRUE(r.levels[0].report.errors.empty());
  EXPECT_TRUE(Mentions(r.levels[1].report.errors, "AllLevel/level2.tmj: the boxWin layer"));
  EXPECT_TRUE(r.levels[2].report.refused);
  EXPECT_TRUE(Mentions(r.levels[2].report.errors, "AllLevel/level6.tmj: no such map"));
  EXPECT_TRUE(Mentions(r.warnings, "AllLevel/level8.tmj: no entry"));
  EXPECT_EQ(SummaryLine(r.levels[0]),
            "level 1  AllLevel/level4.tmj  7x15  1 crate  deadly: none  goals: WinObj  hint 4 "
            "points  2 bends  ok");
  EXPECT_NE(SummaryLine(r.levels[2]).find("REFUSED, 1 error"), std::string::npos);
}

// The same map without a pointer stands in all four entries, and the entries carry no level
// number, so place in the list alone decides who is warned. Warnings do not make HasErrors true.
TEST_F(CatalogueCheckTest, OnlyTheFirstThreeLevelsWantAPointer) {
  Json bare = GoodMap();
  LayerOf(bare, "level").erase(6);
  Write("AllLevel/level1.tmj", bare.dump());
  Write("TextAsset/Level.json",
        R"({"info":[{"prefab":1},{"prefab":1},{"prefab":1},{"prefab":1}]})");
  CatalogueReport r = CheckCatalogue(content.str(), {});
  ASSERT_EQ(r.levels.size(), 4u);
  EXPECT_TRUE(Mentions(r.levels[2].report.warnings, "no tut pointer"));
  EXPECT_TRUE(r.levels[3].report.warnings.empty());
  EXPECT_FALSE(r.HasErrors());
}

TEST_F(CatalogueCheckTest, ABadListIsAnError) {
  // An empty text stands for no file at all. Faults of the list itself land in the catalogue's own
  // errors, not in a level's report.
  const std::pair<const char*, const char*> cases[] = {
      {"", "could not be read"},
      {"[1, 2]", "not a level list"},
      {R"({"info":[]})", "the list has no levels"},
      {R"({"info":[{"prefab":"3"}]})", "entry 0 (level 1) has no whole-number prefab"},
      {R"({"info":[{"prefab":0}]})", "has prefab 0"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    // A directory for each case, so that the case without a file does not find the list of
    // another.
    testing::TempDir dir;
    if (*text) dir.Write("TextAsset/Level.json", text);
    CatalogueReport r = CheckCatalogue(dir.str(), {});
    EXPECT_TRUE(r.HasErrors());
    EXPECT_TRUE(Mentions(r.errors, reason));
  }
}

}  // namespace
}  // namespace wrapple
