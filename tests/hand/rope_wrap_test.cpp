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
  hand->transform().SetLocalPosition({3, -2, 0});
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
    hand->transform().SetLocalPosition({3, -2 + 4.03f * i / 20, 0});
    Frames();
  }
  EXPECT_EQ(rope->GetPiecesCount(), 1);
  EXPECT_EQ(box->tag, "boxnormal");
}

// Down across the block, back up until the bend lets go, and down again: the crate is outlined
// and tagged as wrapped each time, and plain in between.
TEST_F(RopeWrapTest, TheBlockLightsUpEveryTimeItIsWrapped) {
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    hand->transform().SetLocalPosition({3, -2, 0});
    Frames();
    ASSERT_EQ(rope->GetPiecesCount(), 2);
    EXPECT_EQ(box->tag, "boxwraped");
    EXPECT_EQ(Outline(box)->outline, 1);
    for (int i = 1; i <= 20; ++i) {
      hand->transform().SetLocalPosition({3, -2 + 4.03f * i / 20, 0});
      Frames();
    }
    ASSERT_EQ(rope->GetPiecesCount(), 1);
    EXPECT_EQ(box->tag, "boxnormal");
    EXPECT_EQ(Outline(box)->outline, 0);
    EXPECT_EQ(Outline(box)->gameObject().tag, "Untagged");
  }
}

TEST_F(RopeWrapTest, CancelledWrapLeavesThePieceStraight) {
  int asked = 0;
  rope->ObjectWrap.push_back([&](ObjectWrapEventArgs& e) {
    ++asked;
    e.Cancel = true;
  });
  hand->transform().SetLocalPosition({3, -2, 0});
  Frames();
  EXPECT_GT(asked, 0);
  EXPECT_EQ(rope->GetPiecesCount(), 1);
}

TEST_F(RopeWrapTest, DeadlyObjectIsNeverWrappedWhileDragging) {
  box->tag = "LoseObj";
  DataParam::isDrag = true;
  hand->transform().SetLocalPosition({3, -2, 0});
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
  hand->transform().SetLocalPosition({3, -2, 0});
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
    disc->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
    GameObject* hand = Point("hand", {3, 2.03f, 0});
    // One sweep step: the whole upper half of the outline lies behind the arm at once.
    MakeRope(Point("shoulder", {-3, 2, 0}), hand, [](Rope& r) { r.Threshold = 100; });
    Frames();
    hand->transform().SetLocalPosition({3, -2, 0});
    Frames();
    EXPECT_EQ(rope->GetPiecesCount() > 1, c.bends);
    engine.DestroyImmediate(&rope->gameObject());
    engine.DestroyImmediate(disc);
  }
}

// One sweep across a round peg bends the arm at many points at once; the piece limit holds
// within that one frame too, the path cut short at the limit.
TEST_F(RopeTest, OneSweepNeverTakesTheArmPastItsPieceLimit) {
  struct {
    int limit;
    int pieces;  // after the sweep
  } cases[] = {{1000, 0}, {2, 2}, {3, 3}, {5, 5}};
  int unlimited = 0;
  for (auto c : cases) {
    SCOPED_TRACE(c.limit);
    GameObject* disc = Point("disc", {0, 0, 0});
    disc->AddComponent<MeshFilter>()->sharedMesh = Mesh::Circle(1, 24);
    disc->AddComponent<MeshRenderer>();
    disc->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
    GameObject* hand = Point("hand", {3, 2.03f, 0});
    MakeRope(Point("shoulder", {-3, 2, 0}), hand, [&](Rope& r) {
      r.Threshold = 100;
      r.MaxPieceCount = c.limit;
    });
    Frames();
    hand->transform().SetLocalPosition({3, -2, 0});
    Frames();
    if (c.pieces == 0) {
      unlimited = rope->GetPiecesCount();
    } else {
      EXPECT_EQ(rope->GetPiecesCount(), c.pieces);
      EXPECT_EQ(level->GetLstPiece(), c.pieces - 1);
    }
    engine.DestroyImmediate(&rope->gameObject());
    engine.DestroyImmediate(disc);
  }
  EXPECT_GT(unlimited, 5) << "the sweep bends at more points than any limit tried";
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
