/*
 * Checks the flat geometry that lines and meshes turn into before drawing. Strip tests build a
 * band around a polyline and probe it with points, comparing the result with a distance computed
 * independently here. Mesh tests flatten a cube, a strip and a damaged mesh through a renderer,
 * and the last test follows a line's points from local to world space. Coverage is probed by
 * points rather than by vertex lists, so the triangulation may change as long as the shape stays
 * the same.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/mesh.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/strip.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// Projects p onto the line through a and b and clamps t to 0..1, so that points beyond an end
// measure to that end. For a = (0, 0), b = (2, 0), p = (3, 0), t is 1.5, clamped to 1, and the
// distance is 1. A zero-length segment takes t = 0, which avoids dividing by zero and gives the
// distance to a.
float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
  Vector2 ab = b - a, ap = p - a;
  float len2 = ab.x * ab.x + ab.y * ab.y;
  float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
  return (p - (a + ab * t)).magnitude();
}

// Starts from the first point so that a line of one point has a distance too. The line must not be
// empty, as line[0] is read without a check.
float DistanceToPolyline(Vector2 p, const std::vector<Vector2>& line) {
  float best = (p - line[0]).magnitude();
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    best = std::min(best, DistanceToSegment(p, line[i], line[i + 1]));
  return best;
}

struct StripCase {
  const char* name;
  std::vector<Vector2> points;
};

class StripCoverageTest : public ::testing::TestWithParam<StripCase> {};

// With round caps the band is every point within half the width of the line: no gaps at the
// bends, nothing spilling past them. The round parts are polygons, hence the small margin.
TEST_P(StripCoverageTest, CoversExactlyTheNeighbourhoodOfTheLine) {
  const auto& line = GetParam().points;
  // Half the width is 0.25, so points nearer than 0.2425 must be covered and points farther than
  // 0.2575 must not. Those in between are left unchecked.
  const float width = 0.5f, half = width / 2;
  FlatGeometry strip = BuildStrip(line, width, true);
  ASSERT_FALSE(strip.empty());
  int checked = 0;
  // The grid runs past the lines below by more than half a width on every side, so spills at the
  // ends and outer corners are seen.
  for (float x = -1; x <= 4; x += 0.05f) {
    for (float y = -1; y <= 3; y += 0.05f) {
      float d = DistanceToPolyline({x, y}, line);
      if (d < half * 0.97f) {
        ASSERT_TRUE(strip.Covers({x, y})) << "gap at " << x << "," << y;
        ++checked;
      } else if (d > half * 1.03f) {
        ASSERT_FALSE(strip.Covers({x, y})) << "spill at " << x << "," << y;
      }
    }
  }
  // Without this, a grid that missed the band would let the gap check pass without testing
  // anything.
  EXPECT_GT(checked, 50);  // the grid did reach the band
}

// The awkward shapes are here on purpose: UTurn doubles back by 180 degrees, RepeatedPoints
// contains segments of zero length that have no direction, and SinglePoint must become a disc made
// of caps alone.
INSTANTIATE_TEST_SUITE_P(
    Lines, StripCoverageTest,
    ::testing::Values(StripCase{"Straight", {{0, 0}, {3, 0}}},
                      StripCase{"RightAngle", {{0, 0}, {2, 0}, {2, 2}}},
                      StripCase{"RightTurn", {{0, 2}, {2, 2}, {2, 0}}},
                      StripCase{"AcuteZigzag", {{0, 0}, {3, 0}, {0, 0.6f}, {3, 1.2f}}},
                      StripCase{"UTurn", {{0, 0}, {2, 0}, {0, 0}}},
                      StripCase{"RepeatedPoints", {{0, 0}, {0, 0}, {2, 1}, {2, 1}, {3, 2}}},
                      StripCase{"SinglePoint", {{1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The band is the rectangle x 0..2, y -0.25..0.25. The last three calls expect empty geometry: one
// point without caps has no extent, and neither zero width nor an empty list leaves anything to
// draw.
TEST(StripTest, WithoutCapsTheEndsAreCutSquare) {
  FlatGeometry strip = BuildStrip({{0, 0}, {2, 0}}, 0.5f, false);
  EXPECT_TRUE(strip.Covers({1.99f, 0.24f}));
  EXPECT_FALSE(strip.Covers({2.01f, 0}));
  EXPECT_FALSE(strip.Covers({-0.01f, 0}));
  EXPECT_TRUE(BuildStrip({{1, 1}}, 0.5f, false).empty());
  EXPECT_TRUE(BuildStrip({{0, 0}, {2, 0}}, 0, true).empty());
  EXPECT_TRUE(BuildStrip({}, 1, true).empty());
}

TEST(StripTest, MeshFormKeepsThePlaneOfThePoints) {
  Mesh mesh = BuildStripMesh({{0, 0, 0.5f}, {1, 0, 0.5f}, {1, 1, 0.5f}}, 0.2f, false);
  // Two segments drawn as bare rectangles take 4 triangles; more than that is expected because the
  // bend has to be filled as well.
  ASSERT_GT(mesh.triangleCount(), 4);
  for (const Vector3& v : mesh.vertices) EXPECT_EQ(v.z, 0.5f);
  // An index equal to the vertex count would already be out of range, hence the strict comparison
  // that follows.
  int maxIndex = *std::max_element(mesh.triangles.begin(), mesh.triangles.end());
  EXPECT_LT(maxIndex, static_cast<int>(mesh.vertices.size()));
}

// The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Vertex 5 (binary 101) is
// (0.5, -0.5, 0.5). The triangle list relies on this numbering.
std::shared_ptr<Mesh> UnitCube() {
  auto mesh = std::make_shared<Mesh>();
  for (int i = 0; i < 8; ++i)
    mesh->vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  // Two triangles per face: -z, +z, -x, +x, -y, +y.
  mesh->triangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2,
                     1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3};
  return mesh;
}

TEST(MeshRendererTest, FlattensTheMeshAndDropsFacesSeenEdgeOn) {
  Engine engine{EngineOptions{}};
  GameObject* o = engine.CreateGameObject("platform");
  o->transform().SetLocalPosition({2, 1, 0});
  o->transform().SetLocalScale({2, 1, 1});
  auto* renderer = o->AddComponent<MeshRenderer>();
  EXPECT_TRUE(renderer->WorldGeometry().empty());  // no mesh yet

  o->AddComponent<MeshFilter>()->sharedMesh = UnitCube();
  FlatGeometry flat = renderer->WorldGeometry();
  EXPECT_EQ(flat.triangleCount(), 2);  // the front: the back faces away, the sides are edge-on
  // Scale (2, 1) and position (2, 1) put the unit cube's outline at x 1..3, y 0.5..1.5. The probes
  // sit 0.05 inside and outside its right and top edges.
  EXPECT_TRUE(flat.Covers({2, 1}));
  EXPECT_TRUE(flat.Covers({2.95f, 1.45f}));
  EXPECT_FALSE(flat.Covers({3.05f, 1}));
  EXPECT_FALSE(flat.Covers({2, 1.55f}));
}

TEST(MeshRendererTest, AFlatMeshDrawsWhicheverWayItsTrianglesTurn) {
  Engine engine{EngineOptions{}};
  GameObject* o = engine.CreateGameObject("arm");
  o->AddComponent<MeshFilter>()->sharedMesh =
      std::make_shared<Mesh>(BuildStripMesh({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 0.5f, true));
  FlatGeometry flat = o->AddComponent<MeshRenderer>()->WorldGeometry();
  EXPECT_TRUE(flat.Covers({1, 0}));
  // This point is about 0.22 from the corner (2, 0), within the half width of 0.25, yet outside
  // the rectangles of both segments, so it is covered by the join alone.
  EXPECT_TRUE(flat.Covers({2.2f, -0.1f}));  // the round outer corner
  EXPECT_TRUE(flat.Covers({2, 2.2f}));      // the round cap
}

TEST(MeshRendererTest, SkipsTrianglesPointingPastTheVerticesWithOneLogLine) {
  // Declared before the engine that holds a pointer to it, so that it is destroyed after the
  // engine.
  testing::TraceCapture trace;
  EngineOptions options;
  options.trace = &trace;
  Engine engine{options};
  GameObject* o = engine.CreateGameObject("broken");
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // The first triangle is valid; the second refers to vertex 7 of 3 and the third to vertex -1.
  // Both kinds of bad index must be dropped while the good triangle survives.
  mesh->triangles = {0, 1, 2, 0, 1, 7, -1, 0, 1};
  o->AddComponent<MeshFilter>()->sharedMesh = mesh;
  auto* renderer = o->AddComponent<MeshRenderer>();
  EXPECT_EQ(renderer->WorldGeometry().triangleCount(), 1);
  // Asked a second time to show that the log line is not repeated on each call.
  EXPECT_EQ(renderer->WorldGeometry().triangleCount(), 1);
  EXPECT_EQ(trace.Logs().size(), 1u);
  EXPECT_TRUE(trace.HasLogContaining("broken"));
}

TEST(LineRendererTest, LocalPointsFollowTheObject) {
  Engine engine{EngineOptions{}};
  GameObject* o = engine.CreateGameObject("string");
  o->transform().SetLocalPosition({1, 1, 0});
  o->transform().SetLocalScale({2, 2, 1});
  auto* line = o->AddComponent<LineRenderer>();
  line->SetPosition(1, {1, 0, 0});  // past the end: the line grows to two points
  ASSERT_EQ(line->positionCount(), 2);
  line->useWorldSpace = false;
  std::vector<Vector3> world = line->WorldPositions();
  // Point 0 was not set and is at the origin, so it lands on the object's position. Point 1
  // becomes 1 + 1 * 2 = 3 in x.
  EXPECT_EQ(world[0], (Vector3{1, 1, 0}));
  EXPECT_EQ(world[1], (Vector3{3, 1, 0}));
  line->width = 0.2f;
  FlatGeometry flat = line->WorldGeometry();
  // Half the width is 0.1 around y = 1. Had the object's scale of 2 been applied, the band would
  // reach y = 1.2 and the next check would fail.
  EXPECT_TRUE(flat.Covers({2, 1.09f}));
  EXPECT_FALSE(flat.Covers({2, 1.11f}));  // the width is not scaled with the object

  line->useWorldSpace = true;
  EXPECT_EQ(line->WorldPositions()[1], (Vector3{1, 0, 0}));
  // A negative index is ignored rather than growing the line, and reading past the end yields a
  // zero vector.
  line->SetPosition(-1, {5, 5, 5});
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(7), (Vector3{}));
}

}  // namespace
}  // namespace wrapple
