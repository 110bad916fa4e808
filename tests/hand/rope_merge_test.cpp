#include "rope_test_fixture.h"

namespace wrapple::testing {
namespace {

// The arm from above-left of a 2 x 2 box to below-right of it, hooked over the box's
// top-right corner.
class RopeMergeTest : public RopeTest {
 protected:
  void SetUp() override {
    box = Box({0, 0, 0});
    hand = Point("hand", {3, -1.5f, 0});
    MakeRope(Point("shoulder", {-1.5f, 3, 0}), hand);
    Bend(rope->_frontPiece.get(), box, {1, 1, 0}, {1, 1, 0});
    Frames();
  }

  GameObject* box = nullptr;
  GameObject* hand = nullptr;
};

TEST_F(RopeMergeTest, WrappedBoxIsOutlinedWhileTheBendHolds) {
  EXPECT_EQ(box->tag, "boxwraped");
  EXPECT_EQ(Outline(box)->outline, 1);
  hand->transform().SetLocalPosition({3, -2.5f, 0});  // still pulled around the corner
  Frames(2);
  EXPECT_EQ(rope->GetPiecesCount(), 2);
  EXPECT_EQ(level->GetLstPiece(), 1);
  EXPECT_EQ(box->tag, "boxwraped");
}

TEST_F(RopeMergeTest, SwingingBackReleasesTheBendAndTheBoxLook) {
  hand->transform().SetLocalPosition({3, 4, 0});  // the straight arm now clears the box
  Frames();
  EXPECT_EQ(rope->GetPiecesCount(), 1);
  EXPECT_EQ(level->GetLstPiece(), 0);
  EXPECT_EQ(rope->_frontPiece.get(), rope->_backPiece.get());
  EXPECT_EQ(box->tag, "boxnormal");
  EXPECT_EQ(Outline(box)->outline, 0);
  Piece* piece = rope->_frontPiece.get();
  ExpectNear(piece->BackBandPoint->PositionInWorldSpace, {3, 4, 0});
  EXPECT_FALSE(piece->BackPiece);
}

TEST_F(RopeMergeTest, NewBendIsKeptForOneUpdateEvenWhenLoose) {
  // A bend on a bare point (no object) goes at the first check, but not in the update that
  // made it.
  Piece* back = rope->_backPiece.get();
  auto point = std::make_shared<WrapPoint>();
  point->PositionInWorldSpace = {3, -3, 0};
  back->Knee(point);
  EXPECT_EQ(rope->GetPiecesCount(), 3);
  Frames();
  EXPECT_EQ(rope->GetPiecesCount(), 3);
  Frames();
  EXPECT_EQ(rope->GetPiecesCount(), 2);
  EXPECT_EQ(level->GetLstPiece(), 1);
}

}  // namespace
}  // namespace wrapple::testing
