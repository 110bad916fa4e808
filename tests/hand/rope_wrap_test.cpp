#include "data/data_param.h"
#include "game/game_controller.h"
#include "rope_test_fixture.h"

namespace wrapple::testing {
namespace {

// The arm runs above a 2 x 2 block from (-3,2) to the hand at (3,2.03).
class RopeWrapTest : public RopeTest {
 protected:
  void SetUp() override {
    box = Box({0, 0, 0});
    hand = Point("hand", {3, 2.03f, 0});  // off the grid of sweep steps through the corner
    MakeRope(Point("shoulder", {-3, 2, 0}), hand);
    Frames();
  }
  void TearDown() override { DataParam::isDrag = false; }

  GameObject* box = nullptr;
  GameObject* hand = nullptr;
};

TEST_F(RopeWrapTest, SweepingDownAcrossTheBlockBendsOverTheCornerItCameFrom) {
  hand->transform().localPosition = {3, -2, 0};
  Frames();
  ASSERT_EQ(rope->GetPiecesCount(), 2);
  EXPECT_EQ(level->GetLstPiece(), 1);
  EXPECT_EQ(box->tag, "boxwraped");
  Vector3 bend = rope->_frontPiece->BackBandPoint->PositionInWorldSpace;
  EXPECT_NEAR(bend.x, 1, 0.1f);
  EXPECT_NEAR(bend.y, 1, 0.1f);
  EXPECT_TRUE(bend.x > 1 || bend.y > 1);  // pushed off the block
  for (Piece* p = rope->_frontPiece.get(); p; p = p->BackPiece.get())
    EXPECT_FALSE(rope->IsIntersection(p->FrontBandPoint->PositionInWorldSpace,
                                      p->BackBandPoint->PositionInWorldSpace, box));
  for (int i = 1; i <= 20; ++i) {  // and back up, the way a finger moves: the bend is released
    hand->transform().localPosition = {3, -2 + 4.03f * i / 20, 0};
    Frames();
  }
  EXPECT_EQ(rope->GetPiecesCount(), 1);
  EXPECT_EQ(box->tag, "boxnormal");
}

TEST_F(RopeWrapTest, CancelledWrapLeavesThePieceStraight) {
  int asked = 0;
  rope->ObjectWrap.push_back([&](ObjectWrapEventArgs& e) {
    ++asked;
    e.Cancel = true;
  });
  hand->transform().localPosition = {3, -2, 0};
  Frames();
  EXPECT_GT(asked, 0);
  EXPECT_EQ(rope->GetPiecesCount(), 1);
}

TEST_F(RopeWrapTest, DeadlyObjectIsNeverWrappedWhileDragging) {
  box->tag = "LoseObj";
  DataParam::isDrag = true;
  hand->transform().localPosition = {3, -2, 0};
  Frames();
  EXPECT_EQ(rope->GetPiecesCount(), 1);
}

// A deadly object that counts the losses it causes.
class CountingLose : public ObjectLose {
 public:
  int losses = 0;
  void OnLose() override { ++losses; }
};

TEST_F(RopeWrapTest, SweepAcrossADeadlyObjectReportsTheLossOnceWithoutBending) {
  engine.CreateGameObject("game")->AddComponent<GameController>();
  ASSERT_TRUE(GameController::instance);
  box->tag = "LoseObj";
  auto* deadly = box->AddComponent<CountingLose>();
  hand->transform().localPosition = {3, -2, 0};
  Frames(3);
  EXPECT_EQ(deadly->losses, 1);  // the report ends the drag, so later sweeps stop early
  EXPECT_TRUE(DataParam::isDrag);
  EXPECT_EQ(rope->GetPiecesCount(), 1);
  GameController::instance = nullptr;
}

TEST_F(RopeTest, TooLongAContourGivesNoBend) {
  struct {
    int segments;
    bool bends;  // the cut makes about two points per side face behind the arm; 61 is too many
  } cases[] = {{24, true}, {48, true}, {100, false}, {400, false}};
  for (auto c : cases) {
    SCOPED_TRACE(c.segments);
    GameObject* disc = Point("disc", {0, 0, 0});
    disc->AddComponent<MeshFilter>()->sharedMesh = Mesh::Circle(1, c.segments);
    disc->AddComponent<MeshRenderer>();
    disc->AddComponent<BoxCollider>()->size = {2, 2, 1};
    GameObject* hand = Point("hand", {3, 2.03f, 0});
    // One sweep step: the whole upper half of the outline lies behind the arm at once.
    MakeRope(Point("shoulder", {-3, 2, 0}), hand, [](Rope& r) { r.Threshold = 100; });
    Frames();
    hand->transform().localPosition = {3, -2, 0};
    Frames();
    EXPECT_EQ(rope->GetPiecesCount() > 1, c.bends);
    engine.DestroyImmediate(&rope->gameObject());
    engine.DestroyImmediate(disc);
  }
}

TEST_F(RopeTest, StillArmAcrossAnObjectSwitchedOnIsNotBent) {
  MakeRope(Point("shoulder", {-3, 0, 0}), Point("hand", {3, 0, 0}));
  Frames();
  Box({0, 0, 0});
  Frames(2);
  EXPECT_EQ(rope->GetPiecesCount(), 1);
}

}  // namespace
}  // namespace wrapple::testing
