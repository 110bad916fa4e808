// The arm's band is written into lists sized up front; it must come out vertex for vertex and
// index for index as the band built a vertex at a time, whatever points it is given: repeated
// points (skipped, with their joint), a lone point, nothing at all, and lists of other lengths
// one after another into the same mesh.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "engine/physics/mesh.h"
#include "hand/rope_mesh.h"

namespace wrapple::testing {
namespace {

// The band as it was first built: a quad along each piece, a fan of 16 round each joint.
Mesh GrownBand(const std::vector<Vector3>& points, float width) {
  Mesh mesh;
  if (!(width > 0) || points.empty()) return mesh;
  auto add = [&](float x, float y, float z) {
    mesh.vertices.push_back({x, y, z});
    return static_cast<int>(mesh.vertices.size()) - 1;
  };
  auto triangle = [&](int a, int b, int c) {
    mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
  };
  float h = width * 0.5f;
  float z = points.front().z;
  const Vector3* previous = nullptr;
  for (const Vector3& p : points) {
    if (previous) {
      float dx = p.x - previous->x, dy = p.y - previous->y;
      float length = std::sqrt(dx * dx + dy * dy);
      if (length <= 1e-6f) continue;
      float nx = -dy / length * h, ny = dx / length * h;
      int a = add(previous->x + nx, previous->y + ny, z);
      int b = add(previous->x - nx, previous->y - ny, z);
      int c = add(p.x - nx, p.y - ny, z);
      int d = add(p.x + nx, p.y + ny, z);
      triangle(a, b, c);
      triangle(a, c, d);
    }
    int centre = add(p.x, p.y, z);
    for (int k = 0; k < 16; ++k) {
      double angle = 2 * std::numbers::pi * k / 16;
      add(p.x + static_cast<float>(std::cos(angle)) * h,
          p.y + static_cast<float>(std::sin(angle)) * h, z);
    }
    for (int k = 0; k < 16; ++k) triangle(centre, centre + 1 + k, centre + 1 + (k + 1) % 16);
    previous = &p;
  }
  return mesh;
}

void ExpectSameBand(const Mesh& built, const Mesh& grown) {
  ASSERT_EQ(built.vertices.size(), grown.vertices.size());
  if (!built.vertices.empty()) {
    EXPECT_EQ(0, std::memcmp(built.vertices.data(), grown.vertices.data(),
                             built.vertices.size() * sizeof(Vector3)));
  }
  EXPECT_EQ(built.triangles, grown.triangles);
}

TEST(RopeMeshTest, BandIsTheOneBuiltAVertexAtATime) {
  const std::vector<std::vector<Vector3>> cases = {
      {},
      {{1, 2, 0.5f}},
      {{0, 0, 0.25f}, {1, 0, 3}, {1, 1, 0}},
      // Repeats at the start, in the middle, at the end, and a step shorter than a millionth.
      {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 5e-7f, 0}, {2, 3, 0}, {2, 3, 0}},
      {{5, 5, 0}, {5, 5, 0}, {5, 5, 0}},
  };
  for (const auto& points : cases)
    for (float width : {0.3f, 0.f, -1.f}) {
      Mesh mesh;
      RopeMesh::Build(points, width, mesh);
      ExpectSameBand(mesh, GrownBand(points, width));
    }

  // Long and short lists in turn into one mesh, as the arm's grows and shrinks from frame to
  // frame; a few points repeat, as bends at one corner do.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> coordinate(-8, 8);
  std::uniform_int_distribution<int> length(0, 60);
  Mesh reused;
  for (int round = 0; round < 40; ++round) {
    std::vector<Vector3> points;
    const int n = length(random);
    for (int i = 0; i < n; ++i)
      points.push_back(i > 0 && random() % 5 == 0
                           ? points.back()
                           : Vector3{coordinate(random), coordinate(random), -0.1f});
    RopeMesh::Build(points, 0.24f, reused);
    ExpectSameBand(reused, GrownBand(points, 0.24f));
  }
}

}  // namespace
}  // namespace wrapple::testing
