/*
 * Checks how a rope is built and kept up to date as a chain of pieces between a shoulder and a
 * hand. MakeRope creates the first piece, Bend splits a piece at an object, and Frames lets the
 * rope follow its ends. The tests then compare the chain, its length and the level's count of
 * bends, and also cover the layer setting, the wrap handlers and the drawn strip.
 */
#include <cmath>
#include <string>

#include "engine/physics/layer_mask.h"
#include "rope_test_fixture.h"

namespace wrapple::testing {
namespace {

TEST_F(RopeTest, FirstPieceRunsBetweenTheEndsAndFollowsThem) {
  GameObject* shoulder = Point("shoulder", {0, 0, 0.5f});
  GameObject* hand = Point("hand", {3, 4, 0});
  MakeRope(shoulder, hand);
  ASSERT_TRUE(rope->_frontPiece);
  // With a single piece, front and back are the same object; they part only once a bend splits it.
  EXPECT_EQ(rope->_frontPiece.get(), rope->_backPiece.get());
  EXPECT_EQ(rope->GetPiecesCount(), 1);
  // The length is the flat 3-4-5 distance. Counting the shoulder's depth of 0.5 would give about
  // 5.02, so depth must be dropped.
  EXPECT_FLOAT_EQ(rope->GetRopeLength(), 5);
  EXPECT_EQ(level->GetLstPiece(), 0);  // the straight arm is not a bend
  EXPECT_EQ(rope->_frontPiece->gameObject().name.rfind("Piece ", 0), 0u);

  hand->transform().SetLocalPosition({6, 8, 0});
  shoulder->transform().SetLocalPosition({0, 0, 2});
  Frames();
  Piece* piece = rope->_frontPiece.get();
  ExpectNear(piece->FrontBandPoint->PositionInWorldSpace, {0, 0, 0});
  ExpectNear(piece->BackBandPoint->PositionInWorldSpace, {6, 8, 0});
  EXPECT_FLOAT_EQ(rope->GetRopeLength(), 10);
  // After an update the previous position has caught up with the current one, ready for the next
  // frame's movement.
  ExpectNear(piece->PrevBackBandPoint, {6, 8, 0});
}

TEST_F(RopeTest, InnerBandPointsArePushedOffWhileTheEndsSitOnTheirObjects) {
  GameObject* box = Box({0, 0, 0});
  MakeRope(Point("shoulder", {-1.5f, 3, 0}), Point("hand", {3, -1.5f, 0}),
           [](Rope& r) { r.WrapDistance = 0.1f; });
  Bend(rope->_frontPiece.get(), box, {1, 1, 0}, {1, 1, 0});
  Frames();
  ASSERT_EQ(rope->GetPiecesCount(), 2);
  // The push runs along the unit diagonal, so each axis gets 0.1 / sqrt(2), about 0.071, and the
  // corner (1, 1) becomes about (1.071, 1.071).
  float off = 1 + 0.1f / std::sqrt(2.0f);
  ExpectNear(rope->_frontPiece->BackBandPoint->PositionInWorldSpace, {off, off, 0});
  ExpectNear(rope->_backPiece->BackBandPoint->PositionInWorldSpace, {3, -1.5f, 0});
  // Neighbours share the band point between them.
  EXPECT_EQ(rope->_frontPiece->BackBandPoint, rope->_backPiece->FrontBandPoint);
}

TEST_F(RopeTest, EveryBendIsRegisteredWithTheLevel) {
  GameObject* peg = Point("peg", {0, 3, 0});
  GameObject* peg2 = Point("peg2", {4, 3, 0});
  MakeRope(Point("shoulder", {0, 0, 0}), Point("hand", {4, 0, 0}));
  // Bend returns the piece behind the new bend, which is the one that must be split again to reach
  // the second peg.
  Piece* second = Bend(rope->_frontPiece.get(), peg, {});
  Bend(second, peg2, {});
  EXPECT_EQ(rope->GetPiecesCount(), 3);
  EXPECT_EQ(level->GetLstPiece(), 2);
  EXPECT_FLOAT_EQ(rope->GetRopeLength(), 3 + 4 + 3);
  Frames();  // nothing moves, so the bends stay
  EXPECT_EQ(rope->GetPiecesCount(), 3);
  EXPECT_EQ(level->GetLstPiece(), rope->GetPiecesCount() - 1);
}

TEST_F(RopeTest, IgnoredLayerFallsBackWithAWarning) {
  struct {
    const char* layer;
    const char* warning;  // nullptr: accepted
  } cases[] = {
      {"", "IgnoreLayer not setted. IgnoreLayer will be setted to 'Ignore Raycast'."},
      {"Default",
       "IgnoreLayer couldn't be 'Default' layer. IgnoreLayer will be setted to 'Ignore Raycast'."},
      {"NoSuchLayer",
       "IgnoreLayer not exists in layers list. IgnoreLayer will be setted to 'Ignore Raycast'."},
      {"Rope", nullptr},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.layer);
    // Records from the case before would otherwise be counted in this one.
    trace.records.clear();
    MakeRope(Point("a", {}), Point("b", {1, 0, 0}), [&](Rope& r) { r._ignoreLayer = c.layer; });
    int expectedLayer = c.warning ? LayerMask::kIgnoreRaycast : LayerMask::kRope;
    // IgnoreLayer holds a bit mask while the piece's layer is a plain index, hence the conversion
    // on this line only.
    EXPECT_EQ(rope->IgnoreLayer, LayerMask::Bit(expectedLayer));
    EXPECT_EQ(rope->_frontPiece->gameObject().layer, expectedLayer);
    if (c.warning) {
      ASSERT_EQ(trace.OfType("log").size(), 1u);
      EXPECT_EQ(trace.OfType("log")[0]["level"], "warning");
      EXPECT_EQ(trace.Logs()[0], c.warning);
    } else {
      EXPECT_TRUE(trace.Logs().empty());
    }
  }
}

TEST_F(RopeTest, ObjectWrapHandlersSeeTheWrapAndMayCancelIt) {
  MakeRope(Point("a", {}), Point("b", {1, 0, 0}));
  GameObject* box = Point("box", {});
  // Without handlers nothing can cancel, so the wrap goes ahead.
  EXPECT_TRUE(rope->RaiseObjectWrap(box, {{1, 1, 0}}));
  GameObject* seen = nullptr;
  size_t points = 0;
  rope->ObjectWrap.push_back([&](ObjectWrapEventArgs& e) {
    seen = e.GameObject;
    points = e.Points.size();
  });
  // This handler is added second; the first has to receive the object and both points even though
  // the wrap ends up cancelled.
  rope->ObjectWrap.push_back([](ObjectWrapEventArgs& e) { e.Cancel = true; });
  EXPECT_FALSE(rope->RaiseObjectWrap(box, {{1, 1, 0}, {2, 1, 0}}));
  EXPECT_EQ(seen, box);
  EXPECT_EQ(points, 2u);
}

TEST_F(RopeTest, ArmIsDrawnAsAStripOfItsWidthInTheArmColour) {
  MakeRope(Point("a", {0, 0, 0}), Point("b", {4, 0, 0}), [](Rope& r) { r._width = 0.4f; });
  Frames();
  auto* filter = rope->gameObject().GetComponent<MeshFilter>();
  auto* renderer = rope->gameObject().GetComponent<MeshRenderer>();
  ASSERT_TRUE(filter && filter->sharedMesh && renderer && renderer->material);
  float minY = 1e9f, maxY = -1e9f;
  for (Vector3 v : filter->sharedMesh->vertices) {
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
  }
  // The arm lies along x, so the strip's extent in y is its width.
  EXPECT_NEAR(maxY - minY, 0.4f, 1e-4f);
  // The extra parentheses keep the macro from splitting its argument at the commas inside the
  // braces.
  EXPECT_EQ(renderer->materialColor(), (Color{249 / 255.0f, 197 / 255.0f, 155 / 255.0f, 1}));
  rope->SetArmColor({0, 1, 1, 1});
  EXPECT_EQ(renderer->materialColor(), (Color{0, 1, 1, 1}));
}

}  // namespace
}  // namespace wrapple::testing
