// The wrap search's edge cases: deep sweeps, fold-back, the outer pieces, degenerate planes and
// triangles, bad meshes and deadly objects.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/data_param.h"
#include "game/game_controller.h"
#include "hand/rope_geometry.h"
#include "hand/rope_wrap_path_finder.h"
#include "hand/rope_wrapper.h"
#include "rope_test_fixture.h"

namespace wrapple::testing {
namespace {

// The new band points of the arm, front to back, without its two ends.
std::vector<Vector3> Bends(const Rope& rope) {
  std::vector<Vector3> bends;
  for (Piece* p = rope._frontPiece.get(); p && p->BackPiece; p = p->BackPiece.get())
    bends.push_back(p->BackBandPoint->PositionInWorldSpace);
  return bends;
}

bool AnyPieceCuts(Rope& rope, GameObject* object) {
  for (Piece* p = rope._frontPiece.get(); p; p = p->BackPiece.get())
    if (rope.IsIntersection(p->FrontBandPoint->PositionInWorldSpace,
                            p->BackBandPoint->PositionInWorldSpace, object))
      return true;
  return false;
}

TEST_F(RopeTest, DeepSweepPullsTheArmOverTheFaceItCameFrom) {
  struct {
    const char* name;
    float from, to;  // the hand's height before and after the one sweep step
    float side;      // +1: the points lie above the block, -1 below
  } cases[] = {{"from above", 3, 0.3f, 1}, {"from below", -3, -0.3f, -1}};
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* box = Box({0, 0, 0});
    GameObject* hand = Point("hand", {4, c.from, 0});
    // One sweep step: the straight arm lands across the middle of the 2 x 2 block at once.
    MakeRope(Point("shoulder", {-4, c.to, 0}), hand, [](Rope& r) { r.Threshold = 100; });
    Frames();
    hand->transform().SetLocalPosition({4, c.to, 0});
    Frames();
    std::vector<Vector3> bends = Bends(*rope);
    ASSERT_GE(bends.size(), 2u);  // both corners of the near face, maybe with cut points between
    float previousX = -4;
    // The arm runs level, so the cross plane's normal is straight up or down.
    for (Vector3 bend : bends) {
      // On the face's outline, pushed WrapDistance along the cross plane's normal, here the
      // arm's perpendicular towards where it came from.
      EXPECT_NEAR(bend.y, c.side * (1 + rope->WrapDistance), 1e-4f);
      EXPECT_GE(bend.x, -1 - 1e-4f);
      EXPECT_LE(bend.x, 1 + 1e-4f);
      EXPECT_GT(bend.x, previousX);  // in order from the front towards the back
      previousX = bend.x;
    }
    EXPECT_NEAR(bends.front().x, -1, 1e-4f);
    EXPECT_NEAR(bends.back().x, 1, 1e-4f);
    EXPECT_FALSE(AnyPieceCuts(*rope, box));
    EXPECT_EQ(level->GetLstPiece(), rope->GetPiecesCount() - 1);
    engine.DestroyImmediate(&rope->gameObject());
    engine.DestroyImmediate(box);
    level->SetLstPiece(nullptr);
  }
}

TEST_F(RopeTest, PathFoldingBackAlongThePreviousPieceIsRejected) {
  struct {
    float shoulderY;
    bool found;  // the path's first leg runs along the block's bottom face, towards -x
  } cases[] = {
      {0, false},  // the previous piece points back 6.8 degrees off that leg
      {-3, true},  // 35.8 degrees off: a real bend
  };
  GameObject* block = Point("block", {-2, 1, 0});
  block->AddComponent<MeshFilter>()->sharedMesh = Mesh::Box({2, 1});
  block->AddComponent<MeshRenderer>();
  block->AddComponent<BoxCollider>()->SetSize({2, 1, 1});
  for (auto c : cases) {
    SCOPED_TRACE(c.shoulderY);
    GameObject* hand = Point("hand", {-5, -1, 0});
    MakeRope(Point("shoulder", {-5, c.shoulderY, 0}), hand);
    Piece* piece = Bend(rope->_frontPiece.get(), Point("peg", {0, 0.6f, 0}), {});
    // The piece from the peg swings up across the block in one step; its string runs from the
    // peg under the block's bottom face, back the way the previous piece came.
    hand->transform().SetLocalPosition({-5, 5, 0});
    piece->BackBandPoint->SetPointInWorldSpace(0);
    PieceInfo info = piece->MakePieceInfo();
    Vector3 along = info.BackBandPoint - info.FrontBandPoint;
    HitInfo hit1, hit2;
    ASSERT_TRUE(
        Geometry::TryRaycast(Ray(info.FrontBandPoint, along), block, along.magnitude(), hit1));
    ASSERT_TRUE(
        Geometry::TryRaycast(Ray(info.BackBandPoint, -along), block, along.magnitude(), hit2));
    auto points = GameObjectWraper(info, hit1, hit2).GetWrapPoints();
    EXPECT_EQ(!points.empty(), c.found);
    engine.DestroyImmediate(&rope->gameObject());
  }
}

TEST_F(RopeTest, HandFlungRoundTheFarCornerBendsOverBothCorners) {
  GameObject* box = Box({0, 0, 0});
  GameObject* hand = Point("hand", {4, 3, 0});
  MakeRope(Point("shoulder", {-2, 5, 0}), hand);
  Frames();
  // In one frame the hand passes the block's right face and ends below it on the left. The arm
  // first catches the top right corner; the piece from there to the hand would cut the block,
  // so that outer piece is searched again and bends over the bottom right corner too.
  hand->transform().SetLocalPosition({-1, -4, 0});
  Frames();
  std::vector<Vector3> bends = Bends(*rope);
  ASSERT_EQ(bends.size(), 2u);
  EXPECT_NEAR(bends[0].x, 1, 0.06f);
  EXPECT_NEAR(bends[0].y, 1, 0.06f);
  EXPECT_NEAR(bends[1].x, 1, 0.06f);
  EXPECT_NEAR(bends[1].y, -1, 0.06f);
  EXPECT_FALSE(AnyPieceCuts(*rope, box));
}

TEST(RopeGeometryTest, PlaneThroughThreePointsKeepsANormalWhenTwoNearlyCoincide) {
  struct {
    const char* name;
    Vector3 a, b, c;
    Vector3 normal;
  } cases[] = {
      {"plain", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"reversed", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      // Two points 5e-5 apart: the bare cross product is too short to normalise, scaled up by
      // 100 it is not.
      {"thin sliver", {0, 0, 0}, {0.1f, 0, 0}, {0.1f, 5e-5f, 0}, {0, 0, 1}},
      {"thin sliver away from the origin", {5, 5, 5}, {5.1f, 5, 5}, {5.1f, 5.00005f, 5}, {0, 0, 1}},
      // Far-apart points that are almost in line get no help: no normal.
      {"far, nearly in line", {0, 0, 0}, {1, 0, 0}, {2, 1e-6f, 0}, {0, 0, 0}},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    RopePlane plane = Geometry::GetPlane(c.a, c.b, c.c);
    EXPECT_NEAR(plane.normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(plane.normal.y, c.normal.y, 1e-4f);
    EXPECT_NEAR(plane.normal.z, c.normal.z, 1e-4f);
    // The plane passes through a, not through 100 a.
    EXPECT_NEAR(Vector3::Dot(plane.normal, c.a) + plane.distance, 0, 1e-4f);
  }
}

// A search on its own: the arm crosses a block from (3, 0.2) to (-3, 0.2), having come from 1.5
// higher.
class RopeSearchTest : public ::testing::Test {
 protected:
  RopeSearchTest() {
    // Two blocks in one mesh: the arm crosses the lower one; the upper one, wholly on the side
    // the arm came from, is listed first and has no way out of its outline.
    Mesh decoy = *Mesh::Box({2, 1});
    for (Vector3& v : decoy.vertices) v.y += 3;
    mesh = Mesh::Box({2, 1});
    int offset = static_cast<int>(decoy.vertices.size());
    for (int& index : mesh->triangles) index += offset;
    mesh->triangles.insert(mesh->triangles.begin(), decoy.triangles.begin(), decoy.triangles.end());
    mesh->vertices.insert(mesh->vertices.begin(), decoy.vertices.begin(), decoy.vertices.end());
    object = engine.CreateGameObject("blocks");
    object->AddComponent<MeshFilter>()->sharedMesh = mesh;
    object->AddComponent<MeshRenderer>();
    object->AddComponent<BoxCollider>()->SetSize({2, 8, 1});
    info.FrontBandPoint = {3, 0.2f, 0};
    info.BackBandPoint = {-3, 0.2f, 0};
    info.PrevFrontBandPoint = {3, 1.7f, 0};
    info.PrevBackBandPoint = {-3, 1.7f, 0};
  }

  HitInfo FirstHit() {
    HitInfo hit;
    Vector3 along = info.BackBandPoint - info.FrontBandPoint;
    EXPECT_TRUE(
        Geometry::TryRaycast(Ray(info.FrontBandPoint, along), object, along.magnitude(), hit));
    return hit;
  }

  std::vector<Vector3> Find(const HitInfo& hit) {
    WrapPathFinder finder(*object, info, hit, hit.Point + Vector3{0, 1, 0}, mesh->triangles,
                          mesh->vertices, 0.01f);
    std::vector<Vector3> points;
    for (auto& p : finder.Find()) points.push_back(p->Origin);
    return points;
  }

  Engine engine{EngineOptions{}};
  std::shared_ptr<Mesh> mesh;
  GameObject* object = nullptr;
  PieceInfo info;
};

TEST_F(RopeSearchTest, HitOnADegenerateTriangleStartsFromTheFaceSharingItsEdge) {
  HitInfo hit = FirstHit();
  std::vector<Vector3> fromFace = Find(hit);
  ASSERT_FALSE(fromFace.empty());

  // A sliver over the crossing edge of the hit face, appended as the last triangle: the hit is
  // reported on it, and the walk must begin at the face that shares that edge.
  int k = hit.TriangleIndex;
  std::vector<int> corners(mesh->triangles.begin() + 3 * k, mesh->triangles.begin() + 3 * k + 3);
  int from = -1, to = -1;
  for (int i = 0; i < 3 && from < 0; ++i) {
    Vector3 a = mesh->vertices[static_cast<size_t>(corners[static_cast<size_t>(i)])];
    Vector3 b = mesh->vertices[static_cast<size_t>(corners[static_cast<size_t>((i + 1) % 3)])];
    if ((a.z > 0) != (b.z > 0)) {  // the piece plane here is z = 0
      from = corners[static_cast<size_t>(i)];
      to = corners[static_cast<size_t>((i + 1) % 3)];
    }
  }
  ASSERT_GE(from, 0);
  mesh->triangles.insert(mesh->triangles.end(), {from, from, to});
  HitInfo onSliver = hit;
  onSliver.TriangleIndex = mesh->triangleCount() - 1;
  std::vector<Vector3> fromSliver = Find(onSliver);

  HitInfo skipped = hit;  // a triangle the cache skips: the walk starts at the first group
  skipped.TriangleIndex = -1;
  // There it circles the upper block until it holds too many points, and the search fails.
  EXPECT_TRUE(Find(skipped).empty());

  ASSERT_EQ(fromSliver.size(), fromFace.size());
  for (size_t i = 0; i < fromFace.size(); ++i) {
    EXPECT_EQ(fromSliver[i].x, fromFace[i].x);
    EXPECT_EQ(fromSliver[i].y, fromFace[i].y);
  }
}

// The arm hangs over the top right corner of a 2 x 2 block, from (-3, 2) to the hand at (3, -2).
// In one frame the shoulder drops to (-3, 1.2), so that its piece sweeps down across whatever
// lies just above the block, and the hand moves to (3.6, -0.8), so that its piece sweeps across
// a crate beside it.
class RopeTwoPieceTest : public RopeTest {
 protected:
  void SetUp() override {
    block = Box({0, 0, 0});
    shoulder = Point("shoulder", {-3, 2, 0});
    hand = Point("hand", {3, -2, 0});
    MakeRope(shoulder, hand);
    Bend(rope->_frontPiece.get(), block, {1, 1, 0}, {1, 1, 0});
    Frames(2);
    crate = SmallBox({3, -0.2f, 0}, 0.6f);
  }
  void TearDown() override {
    DataParam::isDrag = false;
    GameController::instance = nullptr;
  }
  GameObject* SmallBox(Vector3 at, float size) {
    GameObject* o = Box(at);
    o->GetComponent<MeshFilter>()->sharedMesh = Mesh::Box({size, size});
    o->GetComponent<BoxCollider>()->SetSize({size, size, 1});
    return o;
  }
  void Sweep() {
    shoulder->transform().SetLocalPosition({-3, 1.2f, 0});
    hand->transform().SetLocalPosition({3.6f, -0.8f, 0});
    Frames();
  }
  bool Carries(GameObject* object) const {
    for (Piece* p = rope->_frontPiece.get(); p; p = p->BackPiece.get())
      if (p->FrontBandPoint->Parent.get() == object) return true;
    return false;
  }

  GameObject* block = nullptr;
  GameObject* shoulder = nullptr;
  GameObject* hand = nullptr;
  GameObject* crate = nullptr;
};

TEST_F(RopeTwoPieceTest, BadMeshIsLoggedAndLeftStraightWhileTheFrameGoesOn) {
  GameObject* bad = SmallBox({-1, 1.25f, 0}, 0.4f);
  auto mesh = std::make_shared<Mesh>(*bad->GetComponent<MeshFilter>()->sharedMesh);
  mesh->triangles.insert(mesh->triangles.end(), {0, 1, 999});  // names a vertex it lacks
  bad->GetComponent<MeshFilter>()->sharedMesh = mesh;
  Sweep();
  std::vector<std::string> errors;
  for (auto& record : trace.OfType("log"))
    if (record["level"] == "error") errors.push_back(record["text"]);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Exception: ", 0), 0u);
  EXPECT_FALSE(Carries(bad));
  EXPECT_EQ(bad->tag, "boxnormal");
  EXPECT_TRUE(Carries(crate));  // the piece behind it was still bent
  int pieces = rope->GetPiecesCount();
  Frames(2);  // and the game goes on
  EXPECT_EQ(rope->GetPiecesCount(), pieces);
  EXPECT_EQ(level->GetLstPiece(), pieces - 1);
}

TEST_F(RopeTwoPieceTest, PlainBoxInTheWayOfTheShoulderIsWrapped) {
  GameObject* box = SmallBox({-1, 1.25f, 0}, 0.4f);
  Sweep();
  EXPECT_TRUE(Carries(box));  // what the deadly cases below leave alone
  EXPECT_TRUE(Carries(crate));
}

class RopeDeadlySweepTest : public RopeTwoPieceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RopeDeadlySweepTest, ReportsTheLossOnceOrEndsTheBendPassWhileDragging) {
  bool dragging = GetParam();
  auto* game = engine.CreateGameObject("game")->AddComponent<GameController>();
  game->particle_Ex = engine.CreateGameObject("hit effect");
  game->particle_Ex->SetActive(false);
  GameObject* spike = SmallBox({-1, 1.25f, 0}, 0.4f);
  spike->tag = "LoseObj";
  auto* deadly = spike->AddComponent<ObjectLose>();
  DataParam::isDrag = dragging;
  Sweep();
  EXPECT_FALSE(Carries(spike));
  if (!dragging) {
    EXPECT_EQ(game->_loseObjectTemp, deadly);
    EXPECT_TRUE(DataParam::isDrag);  // so that later sweeps report nothing more
    // The effect shows where the arm first touched the spike: on its outline, from above.
    ASSERT_TRUE(game->particle_Ex->activeSelf());
    Vector3 at = game->particle_Ex->transform().position();
    EXPECT_NEAR(at.y, 1.45f, 1e-3f);
    EXPECT_NEAR(at.x, -1, 0.2f + 1e-3f);
  } else {
    EXPECT_EQ(game->_loseObjectTemp, nullptr);
    EXPECT_FALSE(game->particle_Ex->activeSelf());
  }
  // Reporting goes on to the pieces behind; a sweep while dragging ends the pass.
  EXPECT_EQ(Carries(crate), !dragging);
}

INSTANTIATE_TEST_SUITE_P(Dragging, RopeDeadlySweepTest, ::testing::Bool());

}  // namespace
}  // namespace wrapple::testing
