/*
 * Checks generated prism meshes triangle by triangle against the 2D outline they came from, and
 * the lookups between layer names, numbers and masks. Each MeshCase pairs a generator with its
 * outline and triangle count, and one parameterised test runs over them all. A second fixture
 * keeps an Engine with a trace attached while it passes unusable input to the static generators,
 * so that their warnings can be counted as log records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/engine.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/mesh.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// Even-odd test: counts the edges that a ray from p towards +x crosses, and an odd count means
// inside. In kL, (0.5, 1.5) crosses only the edge at x = 1, so it is inside; (1.5, 1.5) crosses
// none. An empty outline gives false, as the loop never runs.
bool InsidePolygon(Vector2 p, const std::vector<Vector2>& poly) {
  bool inside = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    Vector2 a = poly[i], b = poly[j];
    // An edge counts only if its ends lie on different sides of p.y, so horizontal edges are
    // skipped and the division is never by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
      inside = !inside;
  }
  return inside;
}

struct MeshCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  std::vector<Vector2> solid;  // the outline the prism is made from
  // A prism on n corners has n - 2 triangles per cap and two per side, 4n - 4 in all: 12 for a
  // box, 20 for the L.
  int triangles;
};

std::vector<Vector2> RegularPolygon(float r, int n) {
  std::vector<Vector2> p;
  for (int i = 0; i < n; ++i) {
    float a = 6.28318530717959f * static_cast<float>(i) / static_cast<float>(n);
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

const std::vector<Vector2> kL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

class MeshGeneratorTest : public ::testing::TestWithParam<MeshCase> {};

// Every face must point out of the solid: just off its centre along the normal lies outside,
// just behind it inside. This catches any single flipped triangle, which a volume sum can miss.
TEST_P(MeshGeneratorTest, PrismFacesPointOutward) {
  const MeshCase& c = GetParam();
  auto mesh = c.make();
  ASSERT_EQ(mesh->triangleCount(), c.triangles);
  auto inside = [&](Vector3 p) {
    return std::abs(p.z) < 0.5f && InsidePolygon({p.x, p.y}, c.solid);
  };
  double volume = 0;
  for (int k = 0; k < mesh->triangleCount(); ++k) {
    int i0 = mesh->triangles[3 * k], i1 = mesh->triangles[3 * k + 1],
        i2 = mesh->triangles[3 * k + 2];
    ASSERT_TRUE(i0 >= 0 && i1 >= 0 && i2 >= 0);
    ASSERT_LT(std::max({i0, i1, i2}), static_cast<int>(mesh->vertices.size()));
    Vector3 a = mesh->vertices[i0], b = mesh->vertices[i1], d = mesh->vertices[i2];
    // The normal comes from the vertex order alone, so a triangle wound the wrong way shows up
    // here as pointing inward.
    Vector3 n = Vector3::Cross(b - a, d - a);
    ASSERT_GT(n.magnitude(), 0) << "triangle " << k << " has no area";
    n = n / n.magnitude();
    Vector3 centre = (a + b + d) / 3.0f;
    EXPECT_FALSE(inside(centre + n * 1e-3f)) << c.name << " triangle " << k << " faces inward";
    EXPECT_TRUE(inside(centre - n * 1e-3f)) << c.name << " triangle " << k;
    // Signed volume of the tetrahedron from the origin; over a closed surface facing outward these
    // add up to the solid's volume.
    volume += Vector3::Dot(a, Vector3::Cross(b, d)) / 6.0;
  }
  double area = 0;
  for (std::size_t i = 0; i < c.solid.size(); ++i) {
    Vector2 p = c.solid[i], q = c.solid[(i + 1) % c.solid.size()];
    area += (p.x * q.y - p.y * q.x) / 2.0;
  }
  // The prism is 1 deep, from z -0.5 to 0.5, so its volume equals the shoelace area, 3 for the L.
  EXPECT_NEAR(volume, std::abs(area), 1e-3 * std::abs(area));
  for (Vector3 v : mesh->vertices) EXPECT_FLOAT_EQ(std::abs(v.z), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Generators, MeshGeneratorTest,
    ::testing::Values(
        MeshCase{"unit box",
                 [] { return Mesh::Box(); },
                 {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}},
                 12},
        MeshCase{"wide box",
                 [] {
                   return Mesh::Box({4, 1});
                 },
                 {{-2, -0.5f}, {2, -0.5f}, {2, 0.5f}, {-2, 0.5f}},
                 12},
        MeshCase{"octagon", [] { return Mesh::Circle(1, 8); }, RegularPolygon(1, 8), 28},
        MeshCase{"fine circle", [] { return Mesh::Circle(0.5f, 500); }, RegularPolygon(0.5f, 500),
                 1996},
        MeshCase{"L counter-clockwise", [] { return Mesh::ExtrudedPolygon(kL); }, kL, 20},
        MeshCase{"L clockwise",
                 [] {
                   return Mesh::ExtrudedPolygon({kL.rbegin(), kL.rend()});
                 },
                 kL, 20}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

class MeshOutlineErrorTest : public ::testing::Test {
 protected:
  testing::TraceCapture trace;
  // trace is declared first, so it exists before the engine takes its address and outlives it.
  Engine engine{[this] {
    EngineOptions o;
    o.trace = &trace;
    return o;
  }()};
};

TEST_F(MeshOutlineErrorTest, UnusableOutlinesGiveAnEmptyMeshAndAWarning) {
  const float nan = std::nanf("");
  // The crossing-edges outline still has a signed area of -3, so a check for zero area alone would
  // let it through.
  const std::vector<std::vector<Vector2>> bad = {
      {},
      {{0, 0}, {1, 0}},
      {{0, 0}, {1, 0}, {2, 0}},          // straight line
      {{0, 0}, {1, 0}, {1, 0}, {0, 0}},  // repeated corners only
      {{0, 0}, {2, 2}, {2, 0}, {0, 2}},  // bow tie, no area
      {{0, 0}, {3, 3}, {3, 0}, {0, 1}},  // crossing edges
      {{0, 0}, {1, 0}, {nan, 1}},
  };
  for (const auto& outline : bad) {
    trace.records.clear();
    auto mesh = Mesh::ExtrudedPolygon(outline);
    EXPECT_TRUE(mesh->vertices.empty() && mesh->triangles.empty());
    EXPECT_EQ(trace.OfType("log").size(), 1u) << outline.size() << " corners";
  }
}

TEST_F(MeshOutlineErrorTest, CircleWithTooFewSegmentsBecomesATriangle) {
  auto mesh = Mesh::Circle(1, 2);
  // Two segments are raised to three: two caps of one triangle each and three sides of two.
  EXPECT_EQ(mesh->triangleCount(), 2 + 6);
  EXPECT_TRUE(trace.HasLogContaining("at least 3 segments"));
}

TEST(LayerMaskTest, NamesAndNumbersMatchBothWays) {
  const std::pair<const char*, int> named[] = {
      {"Default", 0}, {"Ignore Raycast", 2}, {"Rope", 8}, {"Laser", 9}, {"LaserOn", 10}};
  for (auto [name, layer] : named) {
    EXPECT_EQ(LayerMask::NameToLayer(name), layer) << name;
    EXPECT_EQ(LayerMask::LayerToName(layer), name);
  }
  for (const char* unknown : {"", "default", "Lasers", "Ignore raycast"})
    EXPECT_EQ(LayerMask::NameToLayer(unknown), -1) << unknown;
  for (int layer : {3, 31, 32, -1}) EXPECT_EQ(LayerMask::LayerToName(layer), "") << layer;
}

TEST(LayerMaskTest, MasksSkipNamesOfNoLayer) {
  EXPECT_EQ(LayerMask::GetMask({"Default", "Laser"}), (1 << 0) | (1 << 9));
  EXPECT_EQ(LayerMask::GetMask({"Nope", "LaserOn"}), 1 << 10);
  EXPECT_EQ(LayerMask::GetMask({"Nope"}), 0);
  EXPECT_TRUE(LayerMask::Contains(LayerMask::GetMask({"Rope"}), 8));
  // ~0 sets all 32 bits, so only a range check can answer false here; shifting an int by 32 or -1
  // is undefined.
  EXPECT_FALSE(LayerMask::Contains(~0, 32));
  EXPECT_FALSE(LayerMask::Contains(~0, -1));
}

}  // namespace
}  // namespace wrapple
