/*
 * Builds a level from a small Tiled map and checks what its objects turn into. The fixture writes
 * the map as JSON into a temporary content folder, registers the levels and instantiates this one,
 * so the tests see only finished components, looked up by the map id they carry. Some tests check
 * the wiring straight after the build; others start the level and step time to see the rod, the
 * mover and the beam behave. DataParam::isDrag is shared by the whole process, so whatever a test
 * sets there has to be undone.
 */
#include "game/obstacle_attach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/data_param.h"
#include "engine/animation/tween.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "game/level_manager.h"
#include "game/level_template.h"
#include "game/map_properties.h"
#include "game/obstacles.h"
#include "support/map_json.h"
#include "support/temp_dir.h"

namespace wrapple {
namespace {

using Json = nlohmann::json;
using testing::map::Layer;
using testing::map::Point;
using testing::map::Prop;

// An unnamed rectangle given by its world centre.
Json Rect(int id, const std::string& cls, float cx, float cy, float w, float h,
          Json props = Json::array()) {
  return testing::map::Rect(id, cls, "", cx, cy, w, h, props);
}

// ---- a map as Tiled writes it: 7 x 15 tiles of 100 pixels, the world origin in the middle

// One deadly object of every kind, a shooter and a crate.
Json EveryKind() {
  // Properties of type "object" hold the id of another object in the map. Many point at entries
  // further down the array, and 4 and 9 point at each other, so resolving them cannot rely on the
  // order of the list. Waypoints are shared too: 23 serves the shot, the stretching box and the
  // shooter. An id changed here must also change in every property that names it and in the
  // expectations below.
  Json deadly = {
      Rect(1, "", 0, 5, 1, 0.25f, {Prop("loseAnimName", "string", "finishToLose2")}),
      Point(2, "", 0, 0,
            {Prop("typeObj", "int", 1), Prop("speed", "float", 2), Prop("dirShot", "int", 1),
             Prop("cannotcalculateZAxis", "bool", true), Prop("pointMoves0", "object", 20),
             Prop("pointMoves1", "object", 21), Prop("pointMoves2", "object", 22)}),
      Rect(3, "", 1, 1, 1, 0.25f,
           {Prop("typeObj", "int", 2), Prop("disableWhenLose", "bool", true)}),
      Point(4, "", -2, -5,
            {Prop("typeObj", "int", 3), Prop("speed", "float", 4),
             Prop("pointMoves0", "object", 23), Prop("myObjectShot", "object", 9)}),
      Point(5, "", 0, -2,
            {Prop("typeObj", "int", 4), Prop("speed", "float", 1), Prop("dirShot", "int", 1),
             Prop("myBoxOrigin", "object", 23), Prop("pointMoves0", "object", 23),
             Prop("pointMoves1", "object", 22)}),
      Rect(6, "", 0, 2, 3, 0.1f,
           {Prop("typeObj", "int", 5), Prop("speed", "float", 3), Prop("pointMoves0", "object", 20),
            Prop("pointMoves1", "object", 21)}),
      Point(7, "", 1, 3,
            {Prop("typeObj", "int", 6), Prop("swingAngle", "float", 40),
             Prop("swingSeconds", "float", 1.5), Prop("pointMoves0", "object", 24)}),
      Point(9, "shooter", -2, -5,
            {Prop("objectLost", "object", 4), Prop("pointStart", "object", 23),
             Prop("timeDelayShot", "float", 2)}),
      Point(20, "waypoint", -1.5f, 2),
      Point(21, "waypoint", 1.5f, 2),
      Point(22, "waypoint", 0, -6),
      Point(23, "waypoint", -2, -4),
      Point(24, "waypoint", 1, 5)};
  // The shooter and the five waypoints share the "boxlose" layer with the seven deadly objects,
  // yet must not be counted as obstacles themselves. The crate is the only object in "boxnormal",
  // which is why one outline is expected later.
  return {{"type", "map"},
          {"orientation", "orthogonal"},
          {"width", 7},
          {"height", 15},
          {"tilewidth", 100},
          {"tileheight", 100},
          {"layers",
           {Layer("boxlose", deadly), Layer("boxnormal", {Rect(30, "", 2, 0, 1, 1)}),
            Layer("level", {Point(40, "pointStart", 0, -3)})}}};
}

// GoogleTest makes a new fixture for each test, so each gets its own folder, engine and level, and
// changes to the obstacles do not carry over.
class ObstacleAttachTest : public ::testing::Test {
 protected:
  // Options() runs while the members are still being initialised and reads content, so content has
  // to stay declared before engine.
  ObstacleAttachTest() : engine(Options()) {
    content.Write("AllLevel/level5.tmj", EveryKind().dump());
    RegisterLevels(engine);
    root = engine.Instantiate("AllLevel/level5", nullptr);
    // A failed build leaves level null instead of stopping here, because a constructor cannot use
    // the ASSERT macros. Each test therefore has to check level before using it.
    if (root) level = root->GetComponent<LevelManager>();
  }
  // The flag is static and outlives the fixture; left true, it would freeze the obstacles in
  // whichever test runs next.
  ~ObstacleAttachTest() override { DataParam::isDrag = false; }
  EngineOptions Options() {
    EngineOptions options;
    options.contentRoots = {content.str()};
    return options;
  }

  // Obstacles by the map id they were built from.
  std::map<int, ObjectLose*> ById() const {
    std::map<int, ObjectLose*> out;
    // Obstacles without MapProperties are left out, and if two carried the same id the later one
    // in the list would replace the earlier.
    for (ObjectLose* o : level->objectLose)
      if (auto* props = o->gameObject().GetComponent<MapProperties>()) out[props->mapId] = o;
    return out;
  }
  // Gives 0 for a null transform, an id no object in this map uses, so a missing reference shows
  // up as a mismatch. A transform that is not null must carry MapProperties, as the pointer is
  // used unchecked.
  static int IdOf(const Transform* t) {
    return t ? t->gameObject().GetComponent<MapProperties>()->mapId : 0;
  }

  testing::TempDir content;
  Engine engine;
  GameObject* root = nullptr;
  LevelManager* level = nullptr;
};

TEST_F(ObstacleAttachTest, EveryKindGetsItsComponentFromItsProperties) {
  ASSERT_NE(level, nullptr);
  // The stretching box joins the list as a still obstacle of its own.
  ASSERT_EQ(level->objectLose.size(), 8u) << "the level collects them all";
  auto byId = ById();
  // A speed of 0 belongs to the objects whose map entry sets none. Waypoints are compared in
  // order, following the number in pointMoves0, pointMoves1 and so on: object 5 lists 23 before
  // 22.
  struct Case {
    int id;
    TypeObj kind;
    float speed;
    std::vector<int> waypoints;
  };
  const Case cases[] = {{1, TypeObj::Normal, 0, {}},
                        {2, TypeObj::Move, 2, {20, 21, 22}},
                        {3, TypeObj::TrapDisplay, 0, {}},
                        {4, TypeObj::Shot, 4, {23}},
                        {5, TypeObj::MoveScaleBox, 1, {23, 22}},
                        {6, TypeObj::Laser, 3, {20, 21}},
                        {7, TypeObj::ConLac, 0, {24}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("map object " + std::to_string(c.id));
    // Indexing the map adds a null entry for an id that was not built, so the check below reports
    // it before anything is dereferenced.
    ObjectLose* o = byId[c.id];
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->typeObj, c.kind);
    EXPECT_FLOAT_EQ(o->speed, c.speed);
    std::vector<int> waypoints;
    for (Transform* t : o->pointMoves) waypoints.push_back(IdOf(t));
    EXPECT_EQ(waypoints, c.waypoints);
    // Only object 1 names an animation in the map; the others must fall back to the default.
    EXPECT_EQ(o->loseAnimName, c.id == 1 ? "finishToLose2" : "finishToLose1");
  }
  EXPECT_TRUE(byId[3]->disableWhenLose);
  // Without a pivot the object is its own parent here, unlike the pendulum below, whose myParent
  // is the pivot.
  EXPECT_EQ(byId[3]->myParent, &byId[3]->gameObject());
  EXPECT_NE(byId[3]->sp, nullptr);
  EXPECT_TRUE(byId[2]->cannotcalculateZAxis);
  EXPECT_EQ(byId[2]->dirShot, 1);

  // The stretching box and the rod the builder made, and its fixed end.
  ObjectLose* scaler = byId[5];
  EXPECT_EQ(IdOf(scaler->myBoxOrigin), 23);
  ASSERT_NE(scaler->boxNormalScale, nullptr);
  EXPECT_EQ(scaler->boxNormalScale->transform().parent(), scaler->myBoxOrigin);
  EXPECT_NE(scaler->line, nullptr);
  auto* boxCatch = scaler->boxNormalScale->gameObject().GetComponent<ObjectLose>();
  ASSERT_NE(boxCatch, nullptr) << "the arm reports the box as the catcher";
  EXPECT_EQ(boxCatch->typeObj, TypeObj::Normal);
  EXPECT_EQ(boxCatch->loseAnimName, "finishToLose1");

  // The laser's beam is its own collider and the line under it.
  ObjectLose* laser = byId[6];
  EXPECT_EQ(laser->boxNormalScale, laser->gameObject().GetComponent<Collider>());
  ASSERT_NE(laser->line, nullptr);
  EXPECT_EQ(laser->line->positionCount(), 2);

  // The pendulum swings on a pivot at its hinge, which the level hides at its result.
  ObjectLose* pendulum = byId[7];
  // The search goes upwards because the tween sits on the pivot, not on the blade. The map gives a
  // single swingAngle of 40, which becomes a swing from -40 to 40, and the pivot stands at
  // waypoint 24, two units above the blade's place at (1, 3).
  auto* swing = pendulum->gameObject().GetComponentInParent<Tween>();
  ASSERT_NE(swing, nullptr);
  EXPECT_FLOAT_EQ(swing->toAngle, 40);
  EXPECT_FLOAT_EQ(swing->fromAngle, -40);
  EXPECT_FLOAT_EQ(swing->duration, 1.5f);
  EXPECT_EQ(swing->transform().position(), Vector3(1, 5, 0));
  EXPECT_EQ(pendulum->myParent, &swing->gameObject());

  // The shooter and its projectile know each other.
  ASSERT_EQ(level->objectShot.size(), 1u);
  ObjectShot* shooter = level->objectShot[0];
  EXPECT_EQ(shooter->objectLost, byId[4]);
  EXPECT_EQ(byId[4]->myObjectShot, shooter);
  EXPECT_EQ(IdOf(shooter->pointStart), 23);
  EXPECT_FLOAT_EQ(shooter->timeDelayShot, 2);
}

// What the map does not draw but the player must see: where a beam comes from, even while a
// blinking beam is off, and what a pendulum hangs on. Neither bends the arm.
TEST_F(ObstacleAttachTest, LasersShowTheirEmittersAndPendulumsTheirRod) {
  ASSERT_NE(level, nullptr);
  auto byId = ById();
  ObjectLose* laser = byId[6];
  std::vector<Vector3> ends;
  for (Transform* child : laser->transform().children())
    if (child->gameObject().name == "emitter") {
      ends.push_back(child->position());
      EXPECT_EQ(child->gameObject().GetComponentInChildren<Collider>(true), nullptr);
      EXPECT_NE(child->gameObject().GetComponentInChildren<MeshRenderer>(), nullptr);
    }
  // The emitters sit on waypoints 20 and 21, which are also the ends of the beam: 3 wide around x
  // = 0 gives -1.5 and 1.5. The comparison is exact and expects the first waypoint's emitter
  // first.
  EXPECT_EQ(ends, (std::vector<Vector3>{{-1.5f, 2, 0}, {1.5f, 2, 0}}));

  ObjectLose* pendulum = byId[7];
  Transform* pivot = pendulum->transform().parent();
  Transform* rod = pivot->Find("rod");
  ASSERT_NE(rod, nullptr);
  auto* line = rod->gameObject().GetComponent<LineRenderer>();
  ASSERT_NE(line, nullptr);
  // The level is started first, then 20 frames pass, a third of a second of the 1.5 second swing.
  level->OnStart();
  for (int i = 0; i < 20; ++i) engine.Frame(1.0 / 60);
  // The rod runs from the hinge to the blade wherever the swing has taken it.
  std::vector<Vector3> drawn = line->WorldPositions();
  ASSERT_EQ(drawn.size(), 2u);
  Vector3 hinge = pivot->position(), blade = pendulum->transform().position();
  EXPECT_NEAR(drawn[0].x, hinge.x, 1e-4);
  EXPECT_NEAR(drawn[0].y, hinge.y, 1e-4);
  EXPECT_NEAR(drawn[1].x, blade.x, 1e-4);
  EXPECT_NEAR(drawn[1].y, blade.y, 1e-4);
  // The hinge is at x = 1, so a blade hanging straight down would be there too. Requiring an
  // offset proves the rod was compared in a swung position and not just at rest.
  EXPECT_GT(std::fabs(blade.x - 1), 0.01f) << "the pendulum has swung";
}

TEST_F(ObstacleAttachTest, CrateOutlineShowsOnlyWhileWrapped) {
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->boxDetectedWrap.size(), 1u);
  BoxDetectedWrap* listed = level->boxDetectedWrap[0];
  auto* ring = listed->gameObject().GetComponent<MeshRenderer>();
  ASSERT_NE(ring, nullptr);
  // The outline is a child of the crate, so the search from the crate must arrive at the very
  // object the level lists; otherwise clearing the level's list would leave the lit outline on.
  GameObject& crate = listed->transform().parent()->gameObject();
  auto* wrapped = crate.GetComponentInChildren<BoxDetectedWrap>(true);
  ASSERT_EQ(wrapped, listed) << "the arm switches the same outline the level lists";
  EXPECT_FALSE(ring->enabled());
  wrapped->SetOutline(1);
  EXPECT_TRUE(ring->enabled());
  level->ClearWhenDieRope();
  EXPECT_FALSE(ring->enabled());
}

TEST_F(ObstacleAttachTest, ObstaclesFreezeOnceTheLevelIsDecided) {
  ASSERT_NE(level, nullptr);
  level->OnStart();
  auto byId = ById();
  ObjectLose* mover = byId[2];
  ObjectLose* laser = byId[6];
  Vector3 startedAt = mover->transform().position();
  // Steps the level directly for 30 x 0.125 = 3.75 seconds, without running engine frames.
  for (int i = 0; i < 30; ++i) level->OnUpdate(0.125f);
  Vector3 stoppedAt = mover->transform().position();
  ASSERT_NE(stoppedAt, startedAt) << "runs while the level is undecided";
  bool beamOn = laser->line->enabled();
  // The beam blinks, so after an even number of switches it would look unchanged; comparing the
  // remaining phase as well catches a timer that kept running.
  float phaseLeft = laser->distance;
  // Marks the level as decided. The 5 seconds stepped next are longer than the first run, so an
  // obstacle still being updated has ample time to show it.
  DataParam::isDrag = true;
  for (int i = 0; i < 40; ++i) level->OnUpdate(0.125f);
  EXPECT_EQ(mover->transform().position(), stoppedAt);
  EXPECT_EQ(laser->line->enabled(), beamOn);
  EXPECT_FLOAT_EQ(laser->distance, phaseLeft);
}

}  // namespace
}  // namespace wrapple
