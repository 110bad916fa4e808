/*
 * Checks shortening the rope with CutRope from either end. An unanchored cut takes length off at
 * once, dropping whole pieces on the way and moving the shoulder or hand to the new end. An
 * anchored cut only lowers the length to keep, and the next update pulls the hand in.
 */
#include <string>

#include "rope_test_fixture.h"

namespace wrapple::testing {
namespace {

// Shoulder (0,0) up to a peg at (0,3), then across to the hand at (4,3): pieces of 3 and 4.
class RopeCutTest : public RopeTest {
 protected:
  // Also called from inside the test body, to build a new arm for each case.
  void SetUp() override {
    shoulder = Point("shoulder", {0, 0, 0});
    hand = Point("hand", {4, 3, 0});
    MakeRope(shoulder, hand);
    Bend(rope->_frontPiece.get(), Point("peg", {0, 3, 0}), {});
  }
  GameObject* shoulder = nullptr;
  GameObject* hand = nullptr;
};

TEST_F(RopeCutTest, ShortensFromEitherEndAcrossPieces) {
  // BackToFront eats from the hand. Cutting 5 uses up the 4-unit piece and 1 of the 3-unit one,
  // leaving 2 with the hand at (0, 2). FrontToBack by 4 drops the 3-unit piece and 1 more, which
  // puts the shoulder at (1, 3).
  struct {
    float length;
    Direction dir;
    int pieces;
    int listed;  // the straight first piece was never listed, so cutting it keeps the bend's
    float ropeLength;
    Vector3 shoulderAt, handAt;
  } cases[] = {
      {1, Direction::BackToFront, 2, 1, 6, {0, 0, 0}, {3, 3, 0}},
      {5, Direction::BackToFront, 1, 0, 2, {0, 0, 0}, {0, 2, 0}},
      {1, Direction::FrontToBack, 2, 1, 6, {0, 1, 0}, {4, 3, 0}},
      {4, Direction::FrontToBack, 1, 1, 3, {1, 3, 0}, {4, 3, 0}},
      {0, Direction::BackToFront, 2, 1, 7, {0, 0, 0}, {4, 3, 0}},
  };
  for (auto c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.dir == Direction::BackToFront ? " back" : " front"));
    // The old rope and the level's list have to go first, or bends from the last case would add to
    // the count.
    engine.DestroyImmediate(&rope->gameObject());  // a fresh arm for each case
    level->SetLstPiece(nullptr);
    SetUp();
    rope->CutRope(c.length, c.dir);
    EXPECT_EQ(rope->GetPiecesCount(), c.pieces);
    EXPECT_EQ(level->GetLstPiece(), c.listed);
    EXPECT_NEAR(rope->GetRopeLength(), c.ropeLength, 1e-4f);
    ExpectNear(shoulder->transform().position(), c.shoulderAt);
    ExpectNear(hand->transform().position(), c.handAt);
    Frames();  // the next update keeps the shortened arm
    EXPECT_NEAR(rope->GetRopeLength(), c.ropeLength, 1e-4f);
  }
}

TEST_F(RopeTest, CuttingASinglePiecePastItsLengthBringsTheEndsTogether) {
  GameObject* hand = Point("hand", {0, 5, 0});
  MakeRope(Point("shoulder", {0, 0, 0}), hand);
  // Asking for 7 of 5 units stops at zero length, and the last piece is kept.
  rope->CutRope(7, Direction::BackToFront);
  EXPECT_EQ(rope->GetPiecesCount(), 1);
  EXPECT_FLOAT_EQ(rope->GetRopeLength(), 0);
  ExpectNear(hand->transform().position(), {0, 0, 0});
}

TEST_F(RopeTest, NegativeCutIsRefusedWithAWarning) {
  GameObject* hand = Point("hand", {0, 5, 0});
  MakeRope(Point("shoulder", {0, 0, 0}), hand);
  rope->CutRope(-1, Direction::BackToFront);
  EXPECT_FLOAT_EQ(rope->GetRopeLength(), 5);
  ExpectNear(hand->transform().position(), {0, 5, 0});
  ASSERT_FALSE(trace.Logs().empty());
  EXPECT_EQ(trace.Logs().back(), "Negative values of length parameter not allowed.");
}

TEST_F(RopeTest, AnchoredCutOnlyLowersTheKeptLength) {
  GameObject* hand = Point("hand", {0, 5, 0});
  MakeRope(Point("shoulder", {0, 0, 0}), hand,
           [](Rope& r) { r._anchoringMode = AnchoringMode::ByFrontEnd; });
  // The kept length starts as the distance between the ends when the rope is made.
  EXPECT_FLOAT_EQ(rope->_initialLength, 5);
  rope->CutRope(6, Direction::BackToFront);  // more than the rope has: ignored
  EXPECT_FLOAT_EQ(rope->_initialLength, 5);
  rope->CutRope(2, Direction::BackToFront);
  EXPECT_FLOAT_EQ(rope->_initialLength, 3);
  ExpectNear(hand->transform().position(), {0, 5, 0});  // pulled in by the next update
  Frames();
  EXPECT_NEAR(rope->GetRopeLength(), 3, 1e-4f);
  ExpectNear(hand->transform().position(), {0, 3, 0});
}

}  // namespace
}  // namespace wrapple::testing
