/*
 * Drives single obstacles through start-up and frame updates, then checks where they stand, what
 * they show and which tag, layer and collider state they carry. A test builds an ObjectLose with
 * its child picture and waypoints, sets the fields its kind needs, calls OnStart and steps
 * TypeObjectFunc by hand, so the time of each step is exact. OnStart has to come after the wiring,
 * because it places movers, lays out beams, hides traps and looks up the swing from what is
 * already connected. The shimmer test runs whole engine frames instead, since the shimmer is a
 * component of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/level_looks.h"
#include "game/obstacles.h"

namespace wrapple {
namespace {

// Obstacles wired by hand, as a level would have them, driven frame by frame.
class ObstacleTest : public ::testing::Test {
 protected:
  // Only texts logged at Error level are kept, so a test can compare the whole list and notice an
  // extra message as well as an absent one.
  ObstacleTest() : engine(EngineOptions{}) {
    engine.logger().AddSink([this](LogLevel level, const std::string& text) {
      if (level == LogLevel::Error) errors.push_back(text);
    });
  }

  // The position is local: with a parent it is an offset from that parent, without one it is the
  // world position.
  GameObject* At(const std::string& name, Vector3 at, Transform* parent = nullptr) {
    GameObject* g = engine.CreateGameObject(name, parent);
    g->transform().SetLocalPosition(at);
    return g;
  }

  // An obstacle with a picture child and the given waypoints.
  ObjectLose* Obstacle(TypeObj kind, std::vector<Vector3> waypoints = {}) {
    // (5, 5, 0) lies off the waypoints used below, so a mover put on its first waypoint can be
    // told from one that never moved.
    GameObject* g = At("obstacle", {5, 5, 0});
    auto* o = g->AddComponent<ObjectLose>();
    o->typeObj = kind;
    o->sp = &At("sp", {}, &g->transform())->transform();
    // Waypoints get no parent. As children of the obstacle they would be carried along as it
    // moves.
    for (Vector3 w : waypoints) o->pointMoves.push_back(&At("point", w)->transform());
    return o;
  }

  static void Run(ObjectLose* o, int frames, float dt) {
    for (int i = 0; i < frames; ++i) o->TypeObjectFunc(dt);
  }

  Engine engine;
  std::vector<std::string> errors;
};

Vector3 Position(const ObjectLose* o) {
  return o->transform().position();
}

// ---- movers

TEST_F(ObstacleTest, MoverPingPongsAlongItsWaypointsFacingItsTravel) {
  ObjectLose* o = Obstacle(TypeObj::Move, {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}});
  // A step covers 4 * 0.125 = 0.5 units, so the 2 units between neighbouring waypoints take four
  // steps and the positions stay exact in binary.
  o->speed = 4;
  o->cannotcalculateZAxis = true;
  o->OnStart();
  EXPECT_EQ(Position(o), Vector3(-2, 0, 0)) << "starts on the first waypoint";
  EXPECT_EQ(o->sp->parent(), &o->transform());

  struct Stop {
    int nextPoint;
    float x;        // where the arrival happened
    bool faceLeft;  // picture scale x positive
  };
  // Arrives at A at once (it stands on it), then B, C, B, A, B.
  const std::vector<Stop> expected = {{1, -2, false}, {2, 0, false},  {1, 2, true},
                                      {0, 0, true},   {1, -2, false}, {2, 0, false}};
  std::vector<Stop> seen;
  int last = o->currentPoint;
  // The frame limit makes a mover that gets stuck fail on the size check below instead of looping
  // for ever.
  for (int frame = 0; frame < 400 && seen.size() < expected.size(); ++frame) {
    o->TypeObjectFunc(0.125f);
    // An arrival shows as a change of currentPoint. Frame 0 is recorded regardless, because the
    // mover already stands on A and arrives there in its first step.
    if (o->currentPoint != last || frame == 0) {
      seen.push_back({o->currentPoint, Position(o).x, o->sp->localScale().x > 0});
      last = o->currentPoint;
    }
  }
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("stop " + std::to_string(i));
    EXPECT_EQ(seen[i].nextPoint, expected[i].nextPoint);
    EXPECT_FLOAT_EQ(seen[i].x, expected[i].x);
    EXPECT_EQ(seen[i].faceLeft, expected[i].faceLeft);
  }
}

TEST_F(ObstacleTest, VerticalMoverMirrorsItsPictureTopToBottom) {
  ObjectLose* o = Obstacle(TypeObj::Move, {{0, 1, 0}, {0, -1, 0}});
  o->speed = 1;
  o->dirShot = 1;
  o->cannotcalculateZAxis = true;
  // Uneven factors show that only the sign of y changes: 0.5 and 2 keep their size, while z comes
  // out as 0 although it is set to 1 here.
  o->sp->SetLocalScale({0.5f, 2, 1});
  o->OnStart();
  o->TypeObjectFunc(0.25f);  // arrives on the first waypoint, turns down
  EXPECT_EQ(o->sp->localScale(), Vector3(0.5f, -2, 0));
  // Eight steps of 0.25 s at speed 1 cover the 2 units from y = 1 to y = -1, and the picture flips
  // back in the step that arrives.
  Run(o, 8, 0.25f);  // at the lower one, turns up
  EXPECT_FLOAT_EQ(Position(o).y, -1);
  EXPECT_EQ(o->sp->localScale(), Vector3(0.5f, 2, 0));
}

TEST_F(ObstacleTest, DepthFollowsTheDiagonalGrid) {
  struct Case {
    float x, y, depth;
  };
  for (Case c : {Case{3, 1.2f, 0.03f}, Case{-1, -0.5f, -0.01f}, Case{4, -3, -0.06f}}) {
    EXPECT_NEAR(ObjectLose::DepthAt(c.x, c.y), c.depth, 1e-6f) << c.x << ", " << c.y;
  }
  // A mover takes its depth while it travels, unless told to keep it.
  ObjectLose* o = Obstacle(TypeObj::Move, {{3, 1.2f, 0}, {-3, 1.2f, 0}});
  o->speed = 1;
  o->OnStart();
  o->TypeObjectFunc(0.5f);
  o->TypeObjectFunc(0.5f);
  EXPECT_NEAR(Position(o).z, o->calculateZ(), 0.02f);
  // Both waypoints have z = 0, so a depth other than 0 can only come from the depth calculation
  // during travel.
  EXPECT_NE(Position(o).z, 0);
}

TEST_F(ObstacleTest, StretchingBoxReachesFromItsOriginToTheHead) {
  struct Case {
    bool vertical;
    Vector3 head;
    Vector2 scale, position;
  };
  // The box takes the head's distance as its length, keeps its 0.3 thickness and sits at the
  // midpoint. A head at (-3, 0) gives a length of 3, without the sign, and a centre at -1.5, with
  // it.
  const Case cases[] = {{true, {0, 3, 0}, {0.3f, 3}, {0, 1.5f}},
                        {true, {0, -3, 0}, {0.3f, 3}, {0, -1.5f}},
                        {false, {-3, 0, 0}, {3, 0.3f}, {-1.5f, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.head.x) + ", " + std::to_string(c.head.y));
    ObjectLose* o = Obstacle(TypeObj::MoveScaleBox, {c.head, {1, 1, 0}});
    o->dirShot = c.vertical ? 1 : 0;
    o->speed = 1;
    o->myBoxOrigin = &At("origin", {})->transform();
    GameObject* box = At("box", {}, o->myBoxOrigin);
    box->transform().SetLocalScale({0.3f, 0.3f, 1});
    o->boxNormalScale = box->AddComponent<BoxCollider>();
    o->line = At("line", {}, &o->transform())->AddComponent<LineRenderer>();
    o->OnStart();
    // A step of zero time updates the box and the line while the head still stands on its first
    // waypoint, so the expected sizes need no allowance for travel.
    o->TypeObjectFunc(0);
    Vector3 scale = box->transform().localScale(), at = box->transform().localPosition();
    EXPECT_NEAR(scale.x, c.scale.x, 1e-5f);
    EXPECT_NEAR(scale.y, c.scale.y, 1e-5f);
    EXPECT_NEAR(at.x, c.position.x, 1e-5f);
    EXPECT_NEAR(at.y, c.position.y, 1e-5f);
    EXPECT_EQ(o->line->GetPosition(0), Vector3(0, 0, 0));
    EXPECT_EQ(o->line->GetPosition(1), c.head);
  }
}

TEST_F(ObstacleTest, MoverWithoutWaypointsStandsStill) {
  // One waypoint gives no leg to travel. The obstacle is not even moved onto it and stays where it
  // was created.
  ObjectLose* o = Obstacle(TypeObj::Move, {{1, 1, 0}});
  o->speed = 3;
  o->OnStart();
  Run(o, 5, 0.1f);
  EXPECT_EQ(Position(o), Vector3(5, 5, 0));
}

// ---- laser

TEST_F(ObstacleTest, BlinkingLaserIsOnAThirdThenOffAndOnInTurn) {
  ObjectLose* o = Obstacle(TypeObj::Laser, {{-1, 2, 0}, {1, 2, 0}});
  o->speed = 3;
  o->line = At("line", {}, &o->transform())->AddComponent<LineRenderer>();
  o->boxNormalScale = o->gameObject().AddComponent<BoxCollider>();
  o->boxNormalScale->isTrigger = true;
  o->OnStart();
  EXPECT_EQ(o->line->GetPosition(0), Vector3(-1, 2, -0.001f));
  EXPECT_EQ(o->line->GetPosition(1), Vector3(1, 2, -0.001f));

  struct Phase {
    float until;  // seconds since the start
    bool on;
    int layer;
  };
  // For a laser, speed is a time in seconds. With speed 3 the first beam lasts 3 / 3 = 1 s, each
  // pause 3 s and each later beam 3 / 2 = 1.5 s, which puts the changes at 1, 4, 5.5, 8.5 and 10
  // s. The first beam stays on kLaser; the later ones switch to kLaserOn.
  const Phase phases[] = {{1, true, LayerMask::kLaser},
                          {4, false, LayerMask::kLaser},
                          {5.5f, true, LayerMask::kLaserOn},
                          {8.5f, false, LayerMask::kLaser},
                          {10, true, LayerMask::kLaserOn}};
  const float dt = 0.125f;  // exact in binary, so phase ends fall on frames
  float t = 0;
  for (const Phase& p : phases) {
    for (; t < p.until; t += dt) {
      SCOPED_TRACE("t = " + std::to_string(t));
      // The state is checked before the step, so the first pass, at t = 0, sees what OnStart left
      // behind: a lit beam whose collider is no longer a trigger.
      ASSERT_EQ(o->line->enabled(), p.on);
      ASSERT_EQ(o->gameObject().tag, p.on ? "LoseObj" : "Untagged");
      ASSERT_EQ(o->boxNormalScale->isTrigger, !p.on);
      ASSERT_EQ(o->gameObject().layer, p.layer);
      o->TypeObjectFunc(dt);
    }
  }
}

// Half a second before a blinking beam comes on, its warning flickers in flashes of a tenth of a
// second; the beam itself, its tag and its collider keep the timing above.
TEST_F(ObstacleTest, BlinkingLaserFlickersForHalfASecondBeforeItComesOn) {
  ObjectLose* o = Obstacle(TypeObj::Laser, {{-1, 2, 0}, {1, 2, 0}});
  o->speed = 3;
  o->line = At("line", {}, &o->transform())->AddComponent<LineRenderer>();
  o->lineWarning = At("warning", {}, &o->transform())->AddComponent<LineRenderer>();
  // Both points start at the origin, so the warning can only match the beam's end if OnStart
  // copies it there.
  o->lineWarning->SetPositions({{0, 0, 0}, {0, 0, 0}});
  o->boxNormalScale = o->gameObject().AddComponent<BoxCollider>();
  o->boxNormalScale->isTrigger = true;
  o->OnStart();
  EXPECT_EQ(o->lineWarning->GetPosition(1), o->line->GetPosition(1)) << "along the beam";
  // On for 1 s, off from 1 s to 4 s, on at 4 s: the warning only within 3.5 .. 4 s.
  const float dt = 0.025f;
  std::string flicker;
  for (int frame = 0; frame < 200; ++frame) {
    // The time is worked out from the frame number because 0.025 is not exact in binary and a
    // running sum would drift. The limits below also keep clear of the switching moments for that
    // reason.
    float t = static_cast<float>(frame + 1) * dt;
    o->TypeObjectFunc(dt);
    SCOPED_TRACE("t = " + std::to_string(t));
    if (t < 3.45f || t > 4.05f) {
      ASSERT_FALSE(o->lineWarning->enabled());
    }
    // The window takes in the frames from t = 3.5 to t = 3.975, which is 20 frames of 0.025 s, one
    // character each.
    if (t > 3.49f && t < 3.99f) flicker += o->lineWarning->enabled() ? '#' : '.';
    if (o->lineWarning->enabled()) {
      ASSERT_FALSE(o->line->enabled());
    }
    if (t > 3.5f && t < 3.97f) {
      ASSERT_EQ(o->gameObject().tag, "Untagged") << "harmless";
    }
  }
  // Flashes of four frames, off and on in turn, ending on the beam.
  EXPECT_EQ(flicker.size(), 20u);
  EXPECT_NE(flicker.find("####"), std::string::npos) << flicker;
  EXPECT_NE(flicker.find("...."), std::string::npos) << flicker;
  // Together with the search for four in a row, this fixes the longest flash at exactly four
  // frames, or 0.1 s.
  EXPECT_EQ(flicker.find("#####"), std::string::npos) << flicker;
}

TEST_F(ObstacleTest, SteadyLaserStaysOnAsDrawn) {
  ObjectLose* o = Obstacle(TypeObj::Laser, {{-1, 2, 0}, {1, 2, 0}});
  o->speed = 3;
  o->laserStatic = true;
  o->line = At("line", {}, &o->transform())->AddComponent<LineRenderer>();
  // The line starts switched off, so finding it on afterwards shows that the laser itself lit it.
  o->line->SetEnabled(false);
  o->boxNormalScale = o->gameObject().AddComponent<BoxCollider>();
  o->boxNormalScale->isTrigger = true;
  o->OnStart();
  // These 12.5 s would take a blinking laser of the same speed through several pauses, so a beam
  // that blinked would be likely to show other values at the end.
  Run(o, 100, 0.125f);
  EXPECT_TRUE(o->line->enabled());
  EXPECT_EQ(o->gameObject().tag, "LoseObj");
  EXPECT_TRUE(o->boxNormalScale->isTrigger);
  EXPECT_EQ(o->gameObject().layer, 0);
}

// ---- traps and pendulums

TEST_F(ObstacleTest, TrapShowsItsPictureOnlyWhenItCatches) {
  ObjectLose* trap = Obstacle(TypeObj::TrapDisplay);
  ObjectLose* spikes = Obstacle(TypeObj::Normal);
  trap->OnStart();
  spikes->OnStart();
  // Hiding belongs to the trap kind alone; the Normal obstacle built the same way keeps its
  // picture after OnStart.
  EXPECT_FALSE(trap->sp->gameObject().activeSelf());
  EXPECT_TRUE(spikes->sp->gameObject().activeSelf());
  trap->OnLose();
  EXPECT_TRUE(trap->sp->gameObject().activeSelf());
}

// A hidden trap shimmers faintly until it catches: never clear, never gone, then gone.
TEST_F(ObstacleTest, HiddenTrapShimmersFaintlyUntilItCatches) {
  ObjectLose* trap = Obstacle(TypeObj::TrapDisplay);
  GameObject* shimmer = At("shimmer", {}, &trap->transform());
  auto* faint = shimmer->AddComponent<SpriteRenderer>();
  auto* breath = shimmer->AddComponent<Shimmer>();
  breath->picture = faint;
  trap->shimmer = shimmer;
  trap->OnStart();
  // The limits start the wrong way round so that the first frame replaces both of them.
  float low = 1, high = 0;
  for (int i = 0; i < 120; ++i) {
    engine.Frame(1.0 / 60);
    low = std::min(low, faint->color.a);
    high = std::max(high, faint->color.a);
  }
  EXPECT_GE(low, breath->lowest - 1e-3f);
  EXPECT_LE(high, breath->highest + 1e-3f);
  EXPECT_GT(high - low, 0.1f) << "it breathes";
  trap->OnLose();
  EXPECT_FALSE(shimmer->activeSelf());
}

TEST_F(ObstacleTest, PendulumFindsItsSwingAboveAndToggleItsPauseOnLoss) {
  GameObject* pivot = At("pivot", {});
  auto* swing = pivot->AddComponent<Tween>();
  swing->duration = 1;
  swing->toAngle = 30;
  ObjectLose* pendulum = Obstacle(TypeObj::ConLac);
  // The swing sits on the pivot, not on the pendulum, so the parent must be set before OnStart
  // goes looking for it.
  pendulum->transform().SetParent(&pivot->transform());
  ObjectLose* spikes = Obstacle(TypeObj::Normal);
  pendulum->OnStart();
  spikes->OnStart();
  ASSERT_EQ(pendulum->tween, swing);

  pendulum->StopConLac();
  spikes->StopConLac();
  EXPECT_TRUE(swing->paused());
  EXPECT_EQ(errors, std::vector<std::string>{"stop"}) << "only the pendulum logs";
  // The same call pauses and resumes: the first one stopped the swing, this one sets it going
  // again.
  pendulum->StopConLac();
  EXPECT_FALSE(swing->paused());
}

}  // namespace
}  // namespace wrapple
