// The arm under long random drags, and the few places where the bend rules knowingly leave a
// piece running through a box for a while.
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "rope_test_fixture.h"

namespace wrapple::testing {
namespace {

struct BoxShape {
  GameObject* object;
  Vector2 half;
};

// Whether the segment a-b passes through the box shrunk by `inset` on every side; worked out
// here on its own rather than with the rope's ray tests, which are what is being checked.
bool SegmentCrossesBox(Vector3 a, Vector3 b, const BoxShape& box, float inset) {
  const Transform& t = box.object->transform();
  Vector3 p = t.InverseTransformPoint(a), q = t.InverseTransformPoint(b);
  float lo = 0, hi = 1;
  float start[2] = {p.x, p.y}, delta[2] = {q.x - p.x, q.y - p.y};
  float half[2] = {box.half.x - inset, box.half.y - inset};
  for (int axis = 0; axis < 2; ++axis) {
    if (std::fabs(delta[axis]) < 1e-12f) {
      if (std::fabs(start[axis]) >= half[axis]) return false;
      continue;
    }
    float t0 = (-half[axis] - start[axis]) / delta[axis];
    float t1 = (half[axis] - start[axis]) / delta[axis];
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo >= hi) return false;
  }
  return true;
}

class RopeDragTest : public RopeTest {
 protected:
  GameObject* AddBox(Vector3 at, Vector2 size, float turn = 0) {
    GameObject* o = Box(at);
    o->transform().SetLocalRotation(Quaternion::Euler(0, 0, turn));
    o->GetComponent<MeshFilter>()->sharedMesh = Mesh::Box(size);
    o->GetComponent<BoxCollider>()->SetSize({size.x, size.y, 1});
    boxes.push_back({o, size * 0.5f});
    return o;
  }

  // A piece (by its identifier) and a box it runs through without being bent around it.
  using Stray = std::pair<std::string, const GameObject*>;
  std::set<Stray> Strays() const {
    std::set<Stray> strays;
    for (Piece* p = rope->_frontPiece.get(); p; p = p->BackPiece.get())
      for (const BoxShape& b : boxes)
        if (p->FrontBandPoint->Parent.get() != b.object &&
            p->BackBandPoint->Parent.get() != b.object &&
            SegmentCrossesBox(p->FrontBandPoint->PositionInWorldSpace,
                              p->BackBandPoint->PositionInWorldSpace, b, 1e-3f))
          strays.insert({p->PieceUid, b.object});
    return strays;
  }

  std::vector<BoxShape> boxes;
};

// Random boxes, and a finger that drags the hand from target to target among them at up to the
// hand's top speed (15 units a second), never into a box.
class RopeRandomDragTest : public RopeDragTest, public ::testing::WithParamInterface<int> {
 protected:
  static constexpr int kFrames = 3000;
  static constexpr float kTopSpeed = 0.3f;  // per frame of 0.02 s
  static constexpr Vector3 kShoulder{-5.5f, 0, 0};

  void SetUp() override {
    random.Seed(static_cast<uint64_t>(GetParam()));
    while (boxes.size() < 6) {
      Vector2 size{random.Range(0.6f, 2.0f), random.Range(0.6f, 2.0f)};
      Vector3 at{random.Range(-4.0f, 4.0f), random.Range(-4.0f, 4.0f), 0};
      float reach = size.magnitude() / 2;
      bool clear = Vector3::Distance(at, kShoulder) > reach + 1;
      for (const BoxShape& b : boxes)
        clear = clear && Vector3::Distance(at, b.object->transform().localPosition()) >
                             reach + b.half.magnitude() + 0.4f;
      if (clear) AddBox(at, size, random.Range(0.0f, 90.0f));
    }
    hand = Point("hand", kShoulder + Vector3{0.5f, 0, 0});
    MakeRope(Point("shoulder", kShoulder), hand, [](Rope& r) { r.MaxPieceCount = 1000; });
    Frames();
  }

  bool HandMayGo(Vector3 from, Vector3 to) const {
    for (const BoxShape& b : boxes)
      if (SegmentCrossesBox(from, to, b, -0.15f)) return false;
    return std::fabs(to.x) < 6 && std::fabs(to.y) < 6;
  }

  void Drag() {
    Vector3 at = hand->transform().localPosition();
    Vector3 to = target - at;
    float step = std::min(speed, to.magnitude());
    if (step > 1e-6f && HandMayGo(at, at + to / to.magnitude() * step)) {
      hand->transform().SetLocalPosition(at + to / to.magnitude() * step);
      return;
    }
    target = {random.Range(-5.5f, 5.5f), random.Range(-5.5f, 5.5f), 0};
    speed = random.Range(0.02f, kTopSpeed);
  }

  Random random;
  GameObject* hand = nullptr;
  Vector3 target{5, 5, 0};
  float speed = 0.2f;
};

// After every frame the level lists one piece per bend, and no piece that the frame examined
// and left straight runs through a box. The bend rules do leave strays of two kinds, shown one
// by one below: a piece made by a bend in this frame is not examined before the next, and a
// piece whose ends stand still can never be bent (its side cannot be told). So a stray is
// allowed only on a piece a bend made or split in this frame, or as one left from the frame
// before; those are counted, the rest must not happen.
TEST_P(RopeRandomDragTest, LevelListsEveryBendAndNoExaminedPieceCutsABox) {
  int unexplained = 0, strayFrames = 0, maxPieces = 0;
  std::set<Stray> before;
  for (int frame = 0; frame < kFrames; ++frame) {
    std::set<std::string> old;
    for (Piece* p = rope->_frontPiece.get(); p; p = p->BackPiece.get()) old.insert(p->PieceUid);
    Drag();
    Frames();
    // Pieces a bend made or split in this frame.
    std::set<std::string> bent;
    for (Piece* p = rope->_frontPiece.get(); p; p = p->BackPiece.get())
      if (p->IsCurrentlyBanded || !old.count(p->PieceUid)) bent.insert(p->PieceUid);
    int pieces = rope->GetPiecesCount();
    maxPieces = std::max(maxPieces, pieces);
    ASSERT_EQ(level->GetLstPiece(), pieces - 1) << "frame " << frame;
    std::set<Stray> strays = Strays();
    if (!strays.empty()) ++strayFrames;
    for (const Stray& stray : strays)
      if (!bent.count(stray.first) && !before.count(stray) && ++unexplained <= 3)
        ADD_FAILURE() << "frame " << frame << ": a piece cuts a box it is not bent around";
    // A piece cut this frame by a bend carries on from the stray pieces it came from.
    std::set<Stray> carried;
    for (const Stray& stray : strays)
      if (bent.count(stray.first) || before.count(stray)) carried.insert(stray);
    before = std::move(carried);
  }
  EXPECT_EQ(unexplained, 0);
  EXPECT_GT(maxPieces, 5);  // the drags really wind the arm around the boxes
  RecordProperty("strayFrames", strayFrames);
  RecordProperty("maxPieces", maxPieces);
}

// Seeds 19 and 42 each show the first kind once (for one frame); 1 and 5 run clean.
INSTANTIATE_TEST_SUITE_P(Seeds, RopeRandomDragTest, ::testing::Values(1, 5, 19, 42));

// Known behaviour of the bend rules: a 0.2 drag in which the arm catches the corner of one box
// and, behind it, a second box. The new piece behind the first bend is not examined again in
// that frame, so the frame ends with it through the second box; while the hand stands still the
// side cannot be told and it stays there; the next move bends it.
TEST_F(RopeDragTest, KnownBehaviourArmCaughtOnTwoBoxesInOneFrameCutsTheSecondUntilItMoves) {
  GameObject* near = AddBox({-1, 0, 0}, {2, 2});
  GameObject* far = AddBox({3.15f, -0.09f, 0}, {0.5f, 0.5f});
  GameObject* hand = Point("hand", {5, -0.2f, 0});
  MakeRope(Point("shoulder", {-4, 2, 0}), hand);
  Frames();
  ASSERT_TRUE(Strays().empty());
  hand->transform().SetLocalPosition({5, -0.4f, 0});
  Frames();
  ASSERT_EQ(rope->GetPiecesCount(), 2);
  EXPECT_EQ(rope->_frontPiece->BackBandPoint->Parent.get(), near);
  EXPECT_EQ(Strays(), (std::set<Stray>{{rope->_backPiece->PieceUid, far}}));
  Frames(3);
  EXPECT_EQ(rope->GetPiecesCount(), 2);
  EXPECT_EQ(Strays().size(), 1u);
  hand->transform().SetLocalPosition({5, -0.6f, 0});
  Frames();
  EXPECT_EQ(rope->GetPiecesCount(), 3);
  EXPECT_EQ(rope->_backPiece->FrontBandPoint->Parent.get(), far);
  EXPECT_TRUE(Strays().empty());
}

// Known behaviour of the bend rules: one 0.3 drag (the hand's top speed) releases the bend on
// box A and, in the same frame, bends the merged piece around box C by the hand. The merge
// looks at the straight arm to the hand only, and the bend checks the new pieces against C only,
// so the piece from the shoulder to C now runs through A's corner. Both its ends stand still
// (the shoulder and a still box), so no later sweep can tell its side and it stays there until
// the bend on C goes.
TEST_F(RopeDragTest, KnownBehaviourReleasedBendBentAgainRunsThroughTheBoxItLeft) {
  GameObject* a = AddBox({-2.5f, 1.5f, 0}, {1, 1});
  GameObject* c = AddBox({1.3f, 1.65f, 0}, {0.6f, 0.6f});
  GameObject* hand = Point("hand", {2, 2.3f, 0});
  MakeRope(Point("shoulder", {-5.5f, 0, 0}), hand);
  Bend(rope->_frontPiece.get(), a, {0.5f, -0.5f, 0}, {1, -1, 0});  // under A's bottom right
  Frames(2);
  ASSERT_EQ(rope->GetPiecesCount(), 2);
  ASSERT_TRUE(Strays().empty());
  hand->transform().SetLocalPosition({2, 2, 0});
  Frames();
  ASSERT_EQ(rope->GetPiecesCount(), 2);
  EXPECT_EQ(rope->_frontPiece->BackBandPoint->Parent.get(), c);
  EXPECT_EQ(Strays(), (std::set<Stray>{{rope->_frontPiece->PieceUid, a}}));
  Frames(5);
  EXPECT_EQ(Strays().size(), 1u);
}

// Known behaviour of the bend rules: a hand that jumps back in one frame releases the bend and
// bends it again on the same corner in the same update. The merged piece is swept from where
// the released piece lay (the bend, the old hand) to the straight arm, both ends moved in
// step; the first steps turn that line into the corner. In small steps the bend goes for good.
TEST_F(RopeDragTest, KnownBehaviourHandJumpingBackAtOnceIsBentAgain) {
  struct {
    int steps;
    int pieces;
  } cases[] = {{1, 2}, {20, 1}};
  for (auto c : cases) {
    SCOPED_TRACE(c.steps);
    GameObject* block = Box({0, 0, 0});
    GameObject* hand = Point("hand", {3, -2, 0});
    MakeRope(Point("shoulder", {-3, 2, 0}), hand);
    Bend(rope->_frontPiece.get(), block, {1, 1, 0}, {1, 1, 0});
    Frames(2);
    ASSERT_EQ(rope->GetPiecesCount(), 2);
    for (int i = 1; i <= c.steps; ++i) {
      hand->transform().SetLocalPosition({3, -2 + 4.03f * static_cast<float>(i) / c.steps, 0});
      Frames();
    }
    EXPECT_EQ(rope->GetPiecesCount(), c.pieces);
    EXPECT_EQ(level->GetLstPiece(), c.pieces - 1);
    if (c.pieces == 2) {  // a loose bend, on the corner it had just left
      Vector3 bend = rope->_frontPiece->BackBandPoint->PositionInWorldSpace;
      EXPECT_NEAR(bend.x, 1, 0.06f);
      EXPECT_NEAR(bend.y, 1, 0.06f);
      for (float y : {2.1f, 2.2f}) {  // kept through the next update, released in the one after
        hand->transform().SetLocalPosition({3, y, 0});
        Frames();
      }
      EXPECT_EQ(rope->GetPiecesCount(), 1);
    }
    engine.DestroyImmediate(&rope->gameObject());
    engine.DestroyImmediate(block);
    level->SetLstPiece(nullptr);
  }
}

}  // namespace
}  // namespace wrapple::testing
