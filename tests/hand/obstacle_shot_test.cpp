#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "game/obstacles.h"

namespace wrapple {
namespace {

// A shooter at (0, 0) firing a projectile to the right, as a level wires them.
class ShooterTest : public ::testing::Test {
 protected:
  ShooterTest() : engine(EngineOptions{}) {
    GameObject* start = engine.CreateGameObject("start");
    start->transform().SetLocalPosition({1, 2, 0});
    GameObject* reference = engine.CreateGameObject("reference");
    reference->transform().SetLocalPosition({1, 2, 0});

    shooter = engine.CreateGameObject("shooter")->AddComponent<ObjectShot>();
    shooter->pointStart = &start->transform();
    shooter->timeDelayShot = 2;

    GameObject* bullet = engine.CreateGameObject("bullet");
    bullet->transform().SetLocalPosition({-4, -4, 0});
    projectile = bullet->AddComponent<ObjectLose>();
    projectile->typeObj = TypeObj::Shot;
    projectile->speed = 5;
    projectile->pointMoves = {&reference->transform()};
    projectile->sp = &engine.CreateGameObject("sp", &bullet->transform())->transform();
    projectile->myObjectShot = shooter;
    shooter->objectLost = projectile;
  }

  // One frame as the level runs it: obstacles first, then shooters.
  void Frame(float dt) {
    projectile->TypeObjectFunc(dt);
    shooter->OnUpdate(dt);
  }

  bool Flying() const { return projectile->gameObject().activeSelf(); }

  Engine engine;
  ObjectShot* shooter = nullptr;
  ObjectLose* projectile = nullptr;
};

TEST_F(ShooterTest, FiresAfterHalfItsDelayAndAgainTheDelayAfterEachFlight) {
  projectile->OnStart();
  shooter->OnStart();
  EXPECT_FALSE(Flying());
  EXPECT_FLOAT_EQ(projectile->distance, 5) << "no distance set: five units";

  struct Span {
    float until;
    bool flying;
  };
  // Speed 5 over 5 units: each flight lasts a second. The frame in which the projectile
  // re-arms the shooter already counts towards the next shot, as the level updates the
  // projectile before the shooter.
  const Span spans[] = {{1, false}, {2, true}, {3.875f, false}, {4.875f, true}, {6.75f, false}};
  const float dt = 0.125f;
  float t = 0;
  for (const Span& s : spans)
    for (; t < s.until; t += dt) {
      Frame(dt);
      SCOPED_TRACE("after t = " + std::to_string(t + dt));
      // The state at the end of the frame that ends at t + dt.
      bool expected = t + dt < s.until ? s.flying : !s.flying;
      ASSERT_EQ(Flying(), expected);
      ASSERT_EQ(shooter->canShot, !expected);
    }
}

TEST_F(ShooterTest, ProjectileFliesFromTheStartAlongItsFacing) {
  projectile->sp->SetLocalScale({-1, 1, 1});  // drawn facing left
  projectile->OnStart();
  shooter->OnStart();
  Frame(1);  // fires
  ASSERT_TRUE(Flying());
  EXPECT_EQ(projectile->transform().position(), Vector3(1, 2, 0));
  Frame(0.5f);
  EXPECT_EQ(projectile->transform().position(), Vector3(-1.5f, 2, 0));
}

TEST_F(ShooterTest, DistanceFromTheMapIsKept) {
  projectile->distance = 2.5f;
  projectile->OnStart();
  shooter->OnStart();
  Frame(1);
  Frame(0.25f);
  EXPECT_TRUE(Flying());
  Frame(0.25f);
  EXPECT_FALSE(Flying());
  EXPECT_TRUE(shooter->canShot);
}

}  // namespace
}  // namespace wrapple
