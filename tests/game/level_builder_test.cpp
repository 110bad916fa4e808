/*
 * Checks how a Tiled map turns into a tree of game objects, which oddities are merely warned about
 * and which make the builder refuse the map. The first tests assemble map JSON with the helpers
 * below, pass it through ParseLevelMap and BuildLevel, and then inspect the children, colliders,
 * renderers and MapProperties under the returned root. A logger sink sorts messages into two lists
 * that the fixture shares, so tests that count messages over several steps clear them in between.
 * Later tests write .tmj files and go through Engine::Instantiate instead, and the last one walks
 * the levels in the real content directory.
 */
#include "game/level_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/level_template.h"
#include "game/map_properties.h"
#include "support/map_json.h"
#include "support/temp_dir.h"

namespace wrapple {
namespace {

using Json = nlohmann::json;
using testing::map::Layer;
using testing::map::Point;
using testing::map::Prop;
using testing::map::Rect;

// ---- a map, written as Tiled writes it: 7 x 15 tiles of 100 pixels, world origin in the middle

Json Map(Json layers, Json props = Json::array()) {
  // The map measures 700 x 1500 pixels with y pointing down, so a pixel (px, py) lands at world
  // ((px - 350) / 100, (750 - py) / 100). Pixel (350, 1100), for example, is world (0, -3.5).
  return {{"type", "map"},
          {"orientation", "orthogonal"},
          {"width", 7},
          {"height", 15},
          {"tilewidth", 100},
          {"tileheight", 100},
          {"layers", testing::map::ListOf(layers)},
          {"properties", testing::map::ListOf(props)}};
}

// The level parts every map has, in a "level" layer.
Json PartsLayer() {
  // Given in raw pixels, unlike the Point and Rect calls below, and its polyline points are
  // offsets from x and y. nlohmann reads a brace list of string-keyed pairs as an object, which is
  // how the inner x/y pairs become points.
  Json hint = {
      {"id", 90},
      {"type", "hint"},
      {"x", 350},
      {"y", 1100},
      {"polyline", {{{"x", 0}, {"y", 0}}, {{"x", 150}, {"y", -300}}, {{"x", 0}, {"y", -700}}}}};
  // The order here differs on purpose-relevant ground from the order of the built children:
  // character comes first in the map but last in the level. The order test therefore can't pass by
  // simply copying the map's sequence.
  return Layer("level",
               {Point(91, "character", 0, -4.5f), Point(92, "pointStart", 0, -3.5f),
                Point(93, "centerWinZoom", 1, 1), Point(94, "centerLoseZoom", 2, 2),
                Point(95, "centerLoseZoom2", 3, 3), hint, Rect(96, "tut", "", 0.5f, -2.5f, 1, 1)});
}

// Fixture that owns an engine over a temporary content root and records what it logs. Tests build
// a level from JSON, look it up with Child, and stream Logged() into assertions so that a failure
// shows the builder's own messages.
class LevelBuilderTest : public ::testing::Test {
 protected:
  // Options() runs inside the initialiser list, so it may use only members declared before engine.
  // The sink is added in the body, when both message lists already exist.
  LevelBuilderTest() : engine(Options()) {
    engine.logger().AddSink([this](LogLevel level, const std::string& text) {
      (level == LogLevel::Error ? errors : warnings).push_back(text);
    });
  }
  // The single content root is the temporary directory, so a level file is found only if the test
  // wrote it there.
  EngineOptions Options() {
    EngineOptions options;
    options.contentRoots = {content.str()};
    return options;
  }

  // The file name matters beyond messages: "AllLevel/level7.tmj" gives the root its name, level7,
  // and prefixes the errors. A map that fails to parse is recorded as a test failure before
  // nullptr is returned, so a test that expects a refusal from BuildLevel can't pass because of a
  // parse error.
  GameObject* Build(const Json& map, const std::string& file = "AllLevel/level7.tmj") {
    LevelMapResult parsed = ParseLevelMap(map.dump(), file);
    EXPECT_TRUE(parsed.map) << parsed.error;
    if (!parsed.map) return nullptr;
    return BuildLevel(engine, *parsed.map, nullptr);
  }
  // The built level's checks, as text, for failure messages.
  std::string Logged() const {
    std::string out;
    for (auto& w : warnings) out += "warning: " + w + "\n";
    for (auto& e : errors) out += "error: " + e + "\n";
    return out;
  }
  // Matches a case-sensitive substring. The list it searches takes every message the sink gets
  // that is not an Error, not just those of warning level.
  bool WarnedAbout(const std::string& part) const {
    for (auto& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }
  // Returns a reference, so it can't use the ASSERT macros, which need a void function. Throwing
  // makes googletest report the missing child by name and end that test, where a null dereference
  // would bring down the whole run.
  static GameObject& Child(GameObject& parent, const std::string& name) {
    Transform* t = parent.transform().Find(name);
    if (!t) throw std::runtime_error("no child " + name + " under " + parent.name);
    return t->gameObject();
  }

  // Must stay ahead of engine: members are initialised in declaration order, and the engine's
  // options read content.str(). Destruction runs the other way, so the directory also outlives the
  // engine.
  testing::TempDir content;
  Engine engine;
  std::vector<std::string> warnings, errors;
};

TEST_F(LevelBuilderTest, LevelHasTheTemplatePartsInOrder) {
  GameObject* root =
      Build(Map({Layer("boxWin", {Rect(1, "WinObj", "star", 0, 3, 1, 1)}), PartsLayer()}));
  ASSERT_NE(root, nullptr) << Logged();
  EXPECT_EQ(root->name, "level7");
  std::vector<std::string> names;
  for (Transform* t : root->transform().children()) names.push_back(t->gameObject().name);
  // boxnormal and boxlose appear although this map has no such layers, so code that looks them up
  // finds an empty parent. The sequence is the builder's own, not the order of layers or objects
  // in the map.
  EXPECT_EQ(names, (std::vector<std::string>{"boxnormal", "boxlose", "boxWin", "hint", "tut",
                                             "pointStart", "centerWinZoom", "centerLoseZoom",
                                             "centerLoseZoom2", "Character"}));
  EXPECT_EQ(Child(*root, "pointStart").transform().position(), Vector3(0, -3.5f, 0));
  EXPECT_EQ(Child(*root, "centerLoseZoom2").transform().position(), Vector3(3, 3, 0));
  EXPECT_EQ(Child(*root, "Character").transform().position(), Vector3(0, -4.5f, 0));
  EXPECT_NE(Child(*root, "tut").GetComponent<SpriteRenderer>(), nullptr);
  EXPECT_TRUE(errors.empty()) << Logged();
}

TEST_F(LevelBuilderTest, HintLineRunsThroughItsPointChildrenInOrder) {
  GameObject* root = Build(Map({PartsLayer()}));
  ASSERT_NE(root, nullptr) << Logged();
  GameObject& hint = Child(*root, "hint");
  auto* line = hint.GetComponent<LineRenderer>();
  ASSERT_NE(line, nullptr);
  // Worked from the hint in PartsLayer, which starts at pixel (350, 1100). The offset (150, -300)
  // gives pixel (500, 800), world (1.5, -0.5), and (0, -700) gives pixel (350, 400), world (0,
  // 3.5).
  const std::vector<Vector3> want = {{0, -3.5f, 0}, {1.5f, -0.5f, 0}, {0, 3.5f, 0}};
  ASSERT_EQ(hint.transform().childCount(), 3);
  ASSERT_EQ(line->positionCount(), 3);
  // The child transforms and the line's own points are compared with the same list, since the two
  // are separate data and could drift apart.
  for (int i = 0; i < 3; ++i) {
    Transform* point = hint.transform().GetChild(i);
    EXPECT_EQ(point->gameObject().name, "point" + std::to_string(i));
    EXPECT_NEAR(Vector3::Distance(point->position(), want[i]), 0, 1e-4f) << i;
    EXPECT_NEAR(Vector3::Distance(line->WorldPositions()[i], want[i]), 0, 1e-4f) << i;
  }
}

TEST_F(LevelBuilderTest, CratesAreSolidWithAHiddenOutlineAsFirstChild) {
  // The position passed to Rect is overwritten below; what stays is the size, 200 x 100 pixels,
  // and the sprite property.
  Json tilted =
      Rect(2, "", "tilted", 0, 0, 2, 1, Json::array({Prop("sprite", "string", "art/x.svg")}));
  tilted["rotation"] = 270;  // a quarter turn counter-clockwise: 1 wide, 2 high
  tilted["x"] = 300;  // turning about the top-left corner: centre at (350, 650), world (0, 1)
  tilted["y"] = 750;
  // In world units the corners are (0, -2.5), (1, -2.5) and (0, -1.5), because a negative pixel
  // offset in y points up.
  Json wedge = {
      {"id", 3},
      {"name", "wedge"},
      {"x", 350},
      {"y", 1000},
      {"polygon", {{{"x", 0}, {"y", 0}}, {{"x", 100}, {"y", 0}}, {{"x", 0}, {"y", -100}}}}};
  GameObject* root = Build(Map({Layer("boxnormal", {tilted, wedge}), PartsLayer()}));
  ASSERT_NE(root, nullptr) << Logged();
  GameObject& crates = Child(*root, "boxnormal");
  ASSERT_EQ(crates.transform().childCount(), 2);
  // Both crates must meet the same rules whatever shape they were drawn as: rectangle and polygon
  // alike get a solid MeshCollider and carry the layer's name as their tag.
  for (Transform* t : crates.transform().children()) {
    GameObject& crate = t->gameObject();
    SCOPED_TRACE(crate.name);
    EXPECT_EQ(crate.tag, "boxnormal");
    auto* collider = crate.GetComponent<MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->isTrigger);
    EXPECT_NE(crate.GetComponent<MeshRenderer>(), nullptr);
    // Looked up by index because the position is part of what is checked. The tilted crate also
    // has an "sp" child for its sprite, and the outline has to come before it.
    GameObject& outline = t->GetChild(0)->gameObject();
    EXPECT_EQ(outline.name, "outline");
    // Hidden here means that the renderer is disabled while the object itself stays active, so
    // enabling the renderer is enough to show the ring.
    EXPECT_TRUE(outline.activeSelf());
    auto* ring = outline.GetComponent<MeshRenderer>();
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->enabled());
    // A collider on the outline would give the crate a second shape to hit.
    EXPECT_EQ(outline.GetComponent<Collider>(), nullptr);
    // The lower sorting order draws the ring behind the crate.
    EXPECT_LT(ring->sortingOrder, crate.GetComponent<MeshRenderer>()->sortingOrder);
  }
  // The tilted crate stands 1 wide and 2 high around (0, 1): a ray along x meets its side at
  // x = -0.5, one along y its top at y = 2.
  auto* tiltedCollider = crates.transform().GetChild(0)->gameObject().GetComponent<Collider>();
  RaycastHit hit;
  // The height 1.8 tells the turned crate from an unturned one: a box 2 wide and 1 high around (0,
  // 1) would end at y = 1.5, and this ray would miss it.
  ASSERT_TRUE(tiltedCollider->Raycast(Ray({-3, 1.8f, 0}, {1, 0, 0}), hit, 10));
  EXPECT_NEAR(hit.point.x, -0.5f, 1e-3f);
  ASSERT_TRUE(tiltedCollider->Raycast(Ray({0.4f, 5, 0}, {0, -1, 0}), hit, 10));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
  EXPECT_EQ(Child(crates.transform().GetChild(0)->gameObject(), "sp")
                .GetComponent<SpriteRenderer>()
                ->sprite,
            "art/x.svg");
  // The wedge's corners are relative to its origin (0, -2.5); its long side faces up-right.
  auto* wedgeCollider = crates.transform().GetChild(1)->gameObject().GetComponent<Collider>();
  // The long side lies on x + y = -1.5. From (2, 0) along (-1, -1) the sum falls as 2 - 2t, so the
  // hit comes at t = 1.75, at (0.25, -1.75), which is between the side's two corners.
  ASSERT_TRUE(wedgeCollider->Raycast(Ray({2, 0, 0}, {-1, -1, 0}), hit, 10));
  EXPECT_NEAR(hit.point.x + hit.point.y, -1.5f, 1e-3f);
}

TEST_F(LevelBuilderTest, DeadlyObjectsAndGoalsAreTaggedTriggersOfTheirDrawnShape) {
  // Its two waypoints, ids 10 and 11, come later in the same layer, so references have to be
  // resolved after the objects exist and not while the list is being read.
  Json saw = Rect(3, "", "saw", 1, 1, 1, 1,
                  {Prop("typeObj", "int", 1), Prop("speed", "float", 2.5),
                   Prop("pointMoves0", "object", 10), Prop("pointMoves1", "object", 11)});
  saw["ellipse"] = true;
  // Has no name, so the test finds it as lose4, a name made from its id. Its class is given in
  // "type", while the saw leaves the class empty; both must end up tagged LoseObj.
  Json shard = {{"id", 4},
                {"type", "LoseObj"},
                {"x", 100},
                {"y", 100},
                {"polygon", {{{"x", 0}, {"y", 0}}, {{"x", 50}, {"y", 0}}, {{"x", 0}, {"y", 50}}}}};
  GameObject* root =
      Build(Map({Layer("boxlose", {Rect(2, "LoseObj", "spikes", 0, 0, 2, 0.5f,
                                        {Prop("loseAnimName", "string", "finishToLose2"),
                                         Prop("disableWhenLose", "bool", true)}),
                                   saw, shard, Point(5, "", -1, -1), Point(10, "waypoint", -2, 1),
                                   Point(11, "waypoint", 2, 1)}),
                 Layer("boxWin", {Rect(6, "WinObj", "a", 0, 3, 1, 1),
                                  Rect(7, "WinObj2", "b", 1, 3, 1, 1), Point(8, "WinObj3", 2, 3)}),
                 PartsLayer()}));
  ASSERT_NE(root, nullptr) << Logged();

  GameObject& lose = Child(*root, "boxlose");
  struct Expect {
    const char* name;
    bool box, sphere, mesh;
  };
  // One row for each way of drawing an object: a rectangle gives a box, an ellipse a sphere, a
  // polygon a mesh and a bare point a sphere. Exactly one flag is true in each row.
  const Expect deadly[] = {{"spikes", true, false, false},
                           {"saw", false, true, false},
                           {"lose4", false, false, true},
                           {"lose5", false, true, false}};
  for (const Expect& e : deadly) {
    GameObject& o = Child(lose, e.name);
    SCOPED_TRACE(e.name);
    EXPECT_EQ(o.tag, "LoseObj");
    auto* collider = o.GetComponent<Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->isTrigger);
    // GetComponent<Collider>() returns the base type, so the casts find out which shape was made.
    // Comparing all three flags also catches a wrong shape, not just a lacking one.
    EXPECT_EQ(dynamic_cast<BoxCollider*>(collider) != nullptr, e.box);
    EXPECT_EQ(dynamic_cast<SphereCollider*>(collider) != nullptr, e.sphere);
    EXPECT_EQ(dynamic_cast<MeshCollider*>(collider) != nullptr, e.mesh);
    EXPECT_NE(o.transform().Find("sp"), nullptr);
  }
  // Custom properties from the map are kept on the object in MapProperties, where they are read by
  // name and type.
  auto* spikes = Child(lose, "spikes").GetComponent<MapProperties>();
  EXPECT_EQ(spikes->GetString("loseAnimName", ""), "finishToLose2");
  EXPECT_TRUE(spikes->GetBool("disableWhenLose", false));
  EXPECT_EQ(dynamic_cast<BoxCollider*>(Child(lose, "spikes").GetComponent<Collider>())->size(),
            Vector3(2, 0.5f, 1));
  auto* sawProps = Child(lose, "saw").GetComponent<MapProperties>();
  EXPECT_EQ(sawProps->GetInt("typeObj", 0), 1);
  EXPECT_FLOAT_EQ(sawProps->GetFloat("speed", 0), 2.5f);
  EXPECT_EQ(sawProps->GetString("loseAnimName", ""), "finishToLose1");  // the default, filled in
  // The property stores the number 11; GetObject turns it into the built object with that id, the
  // waypoint at (2, 1).
  GameObject* second = sawProps->GetObject("pointMoves1");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->transform().position(), Vector3(2, 1, 0));
  // The waypoint sits beside the saw and not under it. As a child of the saw it would be carried
  // along when the saw moves, and the path would shift with it.
  EXPECT_EQ(second->transform().parent(), &lose.transform());

  GameObject& goals = Child(*root, "boxWin");
  ASSERT_EQ(goals.transform().childCount(), 3);
  // The tag comes from the object's class, and the children keep the map's order, so index i pairs
  // with tags[i]. The third goal is a bare point and must still get a collider and a sprite.
  const char* tags[] = {"WinObj", "WinObj2", "WinObj3"};
  for (int i = 0; i < 3; ++i) {
    GameObject& goal = goals.transform().GetChild(i)->gameObject();
    EXPECT_EQ(goal.tag, tags[i]);
    ASSERT_NE(goal.GetComponent<Collider>(), nullptr);
    EXPECT_TRUE(goal.GetComponent<Collider>()->isTrigger);
    EXPECT_NE(goal.GetComponent<SpriteRenderer>(), nullptr);
  }
  EXPECT_TRUE(errors.empty()) << Logged();
}

TEST_F(LevelBuilderTest, KindsWithMovingPartsGetTheirLines) {
  // The references run both ways: the shooter (id 3) names projectile 4, which is listed after it,
  // and the projectile names the shooter back. Neither order of building alone could satisfy both.
  GameObject* root = Build(Map({Layer(
      "boxlose", {Rect(1, "", "laser", 0, 2, 3, 0.1f,
                       {Prop("typeObj", "int", 5), Prop("pointMoves0", "object", 10),
                        Prop("pointMoves1", "object", 11)}),
                  Point(2, "", 0, -2,
                        {Prop("typeObj", "int", 4), Prop("dirShot", "int", 1),
                         Prop("myBoxOrigin", "object", 12), Prop("pointMoves0", "object", 12),
                         Prop("pointMoves1", "object", 11)}),
                  Point(3, "shooter", 2, -5,
                        {Prop("objectLost", "object", 4), Prop("pointStart", "object", 12),
                         Prop("timeDelayShot", "float", 2)}),
                  Point(4, "", 2, -5,
                        {Prop("typeObj", "int", 3), Prop("pointMoves0", "object", 12),
                         Prop("myObjectShot", "object", 3)}),
                  Point(10, "waypoint", -1.5f, 2), Point(11, "waypoint", 1.5f, 2),
                  Point(12, "waypoint", 0, -4)})}));
  ASSERT_NE(root, nullptr) << Logged();
  GameObject& lose = Child(*root, "boxlose");
  auto* beam = Child(Child(lose, "laser"), "line").GetComponent<LineRenderer>();
  ASSERT_NE(beam, nullptr);
  ASSERT_EQ(beam->positionCount(), 2);
  // The line holds world positions: the laser stands at (0, 2), so its left end would read (-1.5,
  // 0) in local terms. Exact comparison includes the small z offset of -0.001.
  EXPECT_EQ(beam->GetPosition(0), Vector3(-1.5f, 2, -0.001f));
  EXPECT_EQ(beam->GetPosition(1), Vector3(1.5f, 2, -0.001f));
  // The stretching box hangs from its fixed end and reaches the head, 2 units above.
  GameObject& box = Child(Child(lose, "point12"), "box");
  EXPECT_EQ(box.tag, "LoseObj");
  // Point 12 is at (0, -4) and the object with typeObj 4 at (0, -2), a distance of 2. A scale of 2
  // with the centre at half of that, 1, makes the box span 0 to 2 from its fixed end.
  EXPECT_NEAR(box.transform().localScale().y, 2, 1e-5f);
  EXPECT_NEAR(box.transform().localPosition().y, 1, 1e-5f);
  // A shooter finds its projectile through its object property.
  GameObject* projectile =
      Child(lose, "shooter3").GetComponent<MapProperties>()->GetObject("objectLost");
  ASSERT_NE(projectile, nullptr);
  EXPECT_EQ(projectile->name, "lose4");
  EXPECT_EQ(projectile->tag, "LoseObj");
  EXPECT_TRUE(errors.empty()) << Logged();
}

TEST_F(LevelBuilderTest, RefusedMapsBuildNothingAndSayWhy) {
  // Puts the given properties on one deadly object and adds waypoint 10, so that a reference to 10
  // resolves and the case fails for the reason it names.
  auto deadly = [](Json props) {
    return Map({Layer(
        "boxlose", {Rect(1, "LoseObj", "blade", 0, 0, 1, 1, props), Point(10, "waypoint", 1, 1)})});
  };
  // error is a part of the expected message, long enough to tell the reasons apart; the file
  // prefix is checked separately for all cases.
  struct Case {
    Json map;
    const char* error;
  };
  // Each map breaks one rule that is an error and not a warning: a bad value, a wrong type, too
  // few waypoints, a dangling reference or a required property left out. The last polygon crosses
  // itself, as the edges (0,0)-(100,100) and (100,0)-(0,100) meet at (50,50).
  const Case cases[] = {
      {deadly({Prop("loseAnimName", "string", "finishToDie")}),
       "AllLevel/level7.tmj: deadly object 'blade' has loseAnimName 'finishToDie'; use "
       "finishToLose1 or finishToLose2"},
      {deadly({Prop("loseAnimName", "int", 1)}), "loseAnimName must be a string"},
      {deadly({Prop("typeObj", "int", 9)}), "has typeObj 9; use 0 to 6"},
      {deadly({Prop("typeObj", "float", 1.0)}), "typeObj must be an int"},
      {deadly({Prop("typeObj", "int", 1), Prop("pointMoves0", "object", 10)}),
       "(Move) needs 2 waypoints (pointMoves0, pointMoves1); it has 1"},
      {deadly({Prop("typeObj", "int", 5), Prop("pointMoves0", "object", 10),
               Prop("pointMoves1", "object", 44)}),
       "pointMoves1 refers to object 44, which the level does not build"},
      {deadly({Prop("typeObj", "int", 3), Prop("pointMoves0", "object", 10)}),
       "needs the object property myObjectShot"},
      {Map({Layer("boxlose", {Point(1, "shooter", 0, 0)})}),
       "needs objectLost naming its projectile"},
      {Map({Layer("boxlose", {Point(1, "shooter", 0, 0, {Prop("objectLost", "object", 2)}),
                              Point(2, "", 0, 0,
                                    {Prop("typeObj", "int", 3), Prop("pointMoves0", "object", 1),
                                     Prop("myObjectShot", "object", 1)})})}),
       "shooter object (id 1) needs the object property pointStart"},
      {Map({Layer("boxWin", {Rect(1, "Goal", "cup", 0, 0, 1, 1)})}),
       "goal 'cup' (id 1) has the class 'Goal'; use WinObj, WinObj2 or WinObj3"},
      {Map({Layer("boxnormal", {{{"id", 1},
                                 {"x", 0},
                                 {"y", 0},
                                 {"polygon",
                                  {{{"x", 0}, {"y", 0}},
                                   {{"x", 100}, {"y", 100}},
                                   {{"x", 100}, {"y", 0}},
                                   {{"x", 0}, {"y", 100}}}}}})}),
       "is a polygon that cannot be filled"},
  };
  for (const Case& c : cases) {
    // Cleared for each case so that the size check below counts this build alone. The maps also
    // lack the usual level parts, but those give warnings and don't disturb the count.
    errors.clear();
    EXPECT_EQ(Build(c.map), nullptr) << c.error;
    ASSERT_EQ(errors.size(), 1u) << c.error << "\n" << Logged();
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(errors[0].rfind("AllLevel/level7.tmj: ", 0), 0u) << errors[0];
  }
  // The counterpart to the refusals: both allowed names must build with the same helper, which
  // shows that the value was at fault and not the rest of the map.
  for (const char* anim : {"finishToLose1", "finishToLose2"}) {
    errors.clear();
    EXPECT_NE(Build(deadly({Prop("loseAnimName", "string", anim)})), nullptr) << Logged();
  }
}

TEST_F(LevelBuilderTest, UnknownLayersClassesAndPropertiesAreWarnedAndSkipped) {
  // Puts several independent oddities into one map, since warnings don't stop the build. Names are
  // case-sensitive: "speedzoom" is reported as unknown, while the level reads "speedZoom".
  GameObject* root = Build(
      Map({Layer("decor", {Rect(1, "", "cloud", 0, 0, 1, 1)}),
           Layer("boxnormal", {Rect(2, "Spring", "bouncy", 0, 0, 1, 1),
                               Rect(3, "", "crate", 1, 1, 1, 1, {Prop("Speed", "float", 2)})}),
           Layer("boxlose", {Rect(4, "", "spikes", 0, -2, 1, 0)}), PartsLayer()},
          {Prop("speedzoom", "float", 3), Prop("maxZoomWin", "string", "big")}));
  ASSERT_NE(root, nullptr) << Logged();
  EXPECT_TRUE(WarnedAbout("layer 'decor' is not a level layer")) << Logged();
  EXPECT_TRUE(WarnedAbout("'bouncy' (id 2) has the class 'Spring'")) << Logged();
  EXPECT_TRUE(WarnedAbout("crate 'crate' (id 3) has the property 'Speed'")) << Logged();
  EXPECT_TRUE(WarnedAbout("'spikes' (id 4) in layer 'boxlose' has no width or height")) << Logged();
  EXPECT_TRUE(WarnedAbout("map property 'speedzoom' is not one the level reads")) << Logged();
  EXPECT_TRUE(WarnedAbout("map property 'maxZoomWin' is string; the level reads float"))
      << Logged();
  EXPECT_TRUE(WarnedAbout("the boxWin layer has no goals")) << Logged();
  // Of the two objects in this layer, the one with the unknown class is dropped. The crate with
  // the unknown property is still built.
  EXPECT_EQ(Child(*root, "boxnormal").transform().childCount(), 1);
  // The spikes have height 0, so the object is skipped and the layer's parent stays empty.
  EXPECT_EQ(Child(*root, "boxlose").transform().childCount(), 0);
  EXPECT_TRUE(errors.empty()) << Logged();
}

TEST_F(LevelBuilderTest, MissingPartsAreWarnedAndStillPresent) {
  GameObject* root = Build(Map({Layer("boxWin", {Rect(1, "WinObj", "", 0, 0, 1, 1)})}));
  ASSERT_NE(root, nullptr);
  for (const char* warning :
       {"no object of class 'character'", "no polyline of class 'hint'",
        "no point of class 'pointStart'", "no point of class 'centerWinZoom'",
        "no point of class 'centerLoseZoom'", "no point of class 'centerLoseZoom2'"})
    EXPECT_TRUE(WarnedAbout(warning)) << warning << "\n" << Logged();
  // tut is optional: without it there is neither a warning nor a child, unlike the parts listed
  // above, which are both warned about and created.
  EXPECT_FALSE(WarnedAbout("'tut'"));
  for (const char* part :
       {"hint", "pointStart", "centerWinZoom", "centerLoseZoom", "centerLoseZoom2", "Character"})
    EXPECT_NE(root->transform().Find(part), nullptr) << part;
  EXPECT_EQ(root->transform().Find("tut"), nullptr);
  EXPECT_TRUE(WarnedAbout("no 'Character' template is registered")) << Logged();
}

TEST_F(LevelBuilderTest, CharacterComesFromItsTemplate) {
  // The callback creates its object under the parent it is handed and returns it. The builder then
  // places that object and attaches MapProperties, which the template itself does not do.
  engine.resources().RegisterTemplate("Character", [](Engine& e, Transform* parent) {
    GameObject* hero = e.CreateGameObject("Hero", parent);
    e.CreateGameObject("hand", &hero->transform());
    return hero;
  });
  GameObject* root = Build(Map({PartsLayer()}));
  ASSERT_NE(root, nullptr);
  // The template's own name is kept, so the child is called Hero and nothing named Character
  // exists.
  GameObject& hero = Child(*root, "Hero");
  EXPECT_EQ(hero.transform().position(), Vector3(0, -4.5f, 0));
  EXPECT_EQ(hero.GetComponent<MapProperties>()->className, "character");
  EXPECT_EQ(root->transform().Find("Character"), nullptr);
  EXPECT_FALSE(WarnedAbout("Character")) << Logged();
}

TEST_F(LevelBuilderTest, HiddenObjectsAreBuiltSwitchedOff) {
  Json hidden = Rect(1, "", "spikes", 0, 0, 1, 1);
  hidden["visible"] = false;
  GameObject* root = Build(Map({Layer("boxlose", {hidden}), PartsLayer()}));
  ASSERT_NE(root, nullptr);
  // An invisible map object is still built and can be found by name; it just starts inactive.
  EXPECT_FALSE(Child(Child(*root, "boxlose"), "spikes").activeSelf());
}

TEST_F(LevelBuilderTest, PropertyGettersFallBackWithAWarningOnTheWrongType) {
  // Object 77 doesn't exist, yet the level builds, because "next" is not a property the builder
  // needs. A dangling pointMoves1 on a kind that uses it is refused.
  GameObject* root =
      Build(Map({Layer("boxlose", {Rect(1, "", "blade", 0, 0, 1, 1,
                                        {Prop("speed", "string", "fast"), Prop("count", "int", 3),
                                         Prop("next", "object", 77), Prop("on", "bool", true)})})},
                {Prop("maxZoomWin", "float", 2.5), Prop("indexSoundPopupWin", "int", -1)}));
  ASSERT_NE(root, nullptr) << Logged();
  auto* p = Child(Child(*root, "boxlose"), "blade").GetComponent<MapProperties>();
  // Drops the warnings from building, which include the missing level parts, so that the later
  // count covers the getters alone.
  warnings.clear();
  EXPECT_EQ(p->GetFloat("speed", 1.5f), 1.5f);
  EXPECT_TRUE(
      WarnedAbout("'blade' (map object 1): property 'speed' is string, not float; using 1.5"))
      << Logged();
  EXPECT_EQ(p->GetFloat("count", 0), 3.0f);  // whole numbers read as floats
  EXPECT_EQ(p->GetInt("on", 4), 4);
  EXPECT_EQ(p->GetBool("count", false), false);
  EXPECT_EQ(p->GetString("count", "x"), "x");
  // The raw id is returned even though it leads to no object; GetObject below is the call that
  // resolves it.
  EXPECT_EQ(p->GetObjectRef("next"), 77);
  EXPECT_EQ(p->GetObject("next"), nullptr);  // no such object in the level
  // The four are speed read as float, on as int, and count as bool and as string. Reading an int
  // as float and following a dangling reference add none.
  EXPECT_EQ(warnings.size(), 4u) << Logged();
  warnings.clear();
  // A property that isn't there is normal and falls back silently; only a wrong type is worth a
  // warning.
  EXPECT_EQ(p->GetInt("missing", 9), 9);
  EXPECT_TRUE(warnings.empty()) << Logged();

  // The map's own properties live on the root, in the same component type that objects use.
  auto* level = root->GetComponent<MapProperties>();
  ASSERT_NE(level, nullptr);
  EXPECT_FLOAT_EQ(level->GetFloat("maxZoomWin", 1), 2.5f);
  EXPECT_EQ(level->GetInt("indexSoundPopupWin", 0), -1);
  // Not set in this map, so the caller's fallback of 10 comes back.
  EXPECT_FLOAT_EQ(level->GetFloat("speedZoom", 10), 10);
}

// ---- the template loader

class LevelTemplateTest : public LevelBuilderTest {
 protected:
  // The base class has already built the engine by now. From here on, Instantiate can resolve
  // names such as "AllLevel/level12" to map files.
  LevelTemplateTest() { RegisterLevelTemplates(engine); }
  // Call this before the first Instantiate of that level: a map that was read successfully is
  // kept, and later changes to the file are not seen.
  void Write(const std::string& name, const Json& map) {
    content.Write("AllLevel/" + name, map.dump(1));
  }
};

TEST_F(LevelTemplateTest, InstantiateBuildsTheMapOfThatNumber) {
  Write("level12.tmj", Map({Layer("boxWin", {Rect(1, "WinObj", "", 0, 0, 1, 1)}), PartsLayer()}));
  GameObject* root = engine.Instantiate("AllLevel/level12", nullptr);
  ASSERT_NE(root, nullptr) << Logged();
  EXPECT_EQ(root->name, "level12");
  EXPECT_EQ(Child(*root, "boxWin").transform().childCount(), 1);
  // A number without a file, and a name that is no level at all, give nullptr quietly; the empty
  // error list at the end confirms it.
  EXPECT_EQ(engine.Instantiate("AllLevel/level13", nullptr), nullptr);
  EXPECT_EQ(engine.Instantiate("ResultPanel_0", nullptr), nullptr);
  EXPECT_TRUE(errors.empty()) << Logged();
}

TEST_F(LevelTemplateTest, MalformedMapLogsFileAndReasonEachTime) {
  // The closing brace is left out, so the text fails as JSON before its orientation could matter.
  content.Write("AllLevel/level3.tmj", "{\"orientation\": \"hexagonal\"");
  EXPECT_EQ(engine.Instantiate("AllLevel/level3", nullptr), nullptr);
  EXPECT_EQ(engine.Instantiate("AllLevel/level3", nullptr), nullptr);
  // Two attempts give two errors: a failed read is reported again, while the warnings of a good
  // map appear once.
  ASSERT_EQ(errors.size(), 2u) << Logged();
  EXPECT_EQ(errors[0],
            "AllLevel/level3.tmj: not valid JSON (a Tiled map saved as JSON, .tmj, is expected)");
}

TEST_F(LevelTemplateTest, MapsAreReadOncePerRunAndWarnOnce) {
  Write("level1.tmj", Map({Layer("decor", Json::array()), PartsLayer()}));
  ASSERT_NE(engine.Instantiate("AllLevel/level1", nullptr), nullptr);
  // Overwrites the file between the two calls. If it were read again, boxlose would hold one child
  // and the decor warning would not belong to this map.
  Write("level1.tmj", Map({Layer("boxlose", {Rect(1, "", "new", 0, 0, 1, 1)}), PartsLayer()}));
  GameObject* again = engine.Instantiate("AllLevel/level1", nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Child(*again, "boxlose").transform().childCount(), 0);  // the first reading
  EXPECT_EQ(
      std::count_if(warnings.begin(), warnings.end(),
                    [](const std::string& w) { return w.find("decor") != std::string::npos; }),
      1)
      << Logged();
}

// Records whether its settings were in place when it woke.
class Probe : public Component {
 public:
  int setting = 0;
  // Starts at a value that setting doesn't take, so -1 would mean Awake did not run, 0 that it ran
  // too early and 5 that it ran after the build step.
  int settingAtAwake = -1;
  void Awake() override { settingAtAwake = setting; }
};

TEST_F(LevelTemplateTest, BuildStepsRunBeforeTheLevelWakes) {
  Write("level2.tmj", Map({PartsLayer()}));
  int calls = 0;
  AddLevelBuildStep(engine, [&](GameObject& root) {
    ++calls;
    // The setting is assigned after AddComponent returns. Awake must therefore wait until the
    // build steps are done, or it would record 0.
    root.AddComponent<Probe>()->setting = 5;
  });
  GameObject* root = engine.Instantiate("AllLevel/level2", nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(root->GetComponent<Probe>()->settingAtAwake, 5);
}

// ---- the shipped levels

TEST(ShippedLevelsTest, EveryShippedLevelLoadsCleanAndFitsThePhoneScreen) {
  EngineOptions options;
  options.contentRoots = {WRAPPLE_CONTENT_DIR};
  Engine engine(options);
  std::vector<std::string> problems;
  // Collects anything above plain information from all the levels; the list is checked once, after
  // the loop.
  engine.logger().AddSink([&](LogLevel level, const std::string& text) {
    if (level != LogLevel::Info) problems.push_back(text);
  });
  // Without a registered template each level would log a warning and end up in problems.
  engine.resources().RegisterTemplate("Character", [](Engine& e, Transform* parent) {
    return e.CreateGameObject("Character", parent);
  });
  RegisterLevelTemplates(engine);
  // Orthographic size 7.7 on a 1080 x 2340 screen.
  const float halfHeight = 7.7f, halfWidth = 7.7f * 1080 / 2340;
  const std::filesystem::path maps = std::filesystem::path(WRAPPLE_CONTENT_DIR) / "AllLevel";
  // Counts up until a file is missing, so the level numbers must run from 1 without gaps; a level
  // behind a gap would not be checked.
  int n = 1;
  for (; std::filesystem::exists(maps / ("level" + std::to_string(n) + ".tmj")); ++n) {
    SCOPED_TRACE("level" + std::to_string(n));
    GameObject* root = engine.Instantiate("AllLevel/level" + std::to_string(n), nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_GE(root->transform().Find("boxWin")->childCount(), 1);
    EXPECT_GE(root->transform().Find("hint")->childCount(), 2);
    // The tutorial part must be present in levels 1 to 3 and absent from the rest.
    EXPECT_EQ(root->transform().Find("tut") != nullptr, n <= 3);
    auto* tuning = root->GetComponent<MapProperties>();
    for (const char* field : {"maxZoomLose", "maxZoomWin", "speedZoom", "speedMoveCam"})
      EXPECT_TRUE(tuning->Has(field)) << field;
    // A std::function, so that the lambda can call itself through the captured name. It tests
    // positions, not drawn sizes, against 7.7 in y and about 3.55 in x (7.7 * 1080 / 2340).
    std::function<void(Transform&)> inside = [&](Transform& t) {
      Vector3 p = t.position();
      EXPECT_LE(std::fabs(p.x), halfWidth) << t.gameObject().name;
      EXPECT_LE(std::fabs(p.y), halfHeight) << t.gameObject().name;
      for (Transform* c : t.children()) inside(*c);
    };
    inside(root->transform());
    // Removes the level before the next one is built, so they don't pile up in the engine.
    engine.DestroyImmediate(root);
  }
  // n is one past the last level found, so this asks for at least five levels and fails if the
  // directory is empty or wrong.
  EXPECT_GT(n, 5) << "no shipped levels found in " << maps;
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace wrapple
