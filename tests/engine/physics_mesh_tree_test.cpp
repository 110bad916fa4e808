#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/mesh.h"
#include "engine/physics/mesh_tree.h"
#include "engine/random.h"

namespace wrapple {
namespace {

// A hit written out bit for bit, so that a rounding apart shows.
std::string TreeHitText(bool found, const MeshTree::Hit& h) {
  if (!found) return "-";
  char text[128];
  std::snprintf(text, sizeof text, "%a %d %a %a %a", h.t, h.triangle, h.normal.x, h.normal.y,
                h.normal.z);
  return text;
}

// Meshes whose rays meet ties: prisms the arm wraps (whose corners rays graze and whose side
// quads share edges), a disc of many thin fan triangles, and a heap of triangles crossing one
// another at every angle.
std::vector<std::shared_ptr<Mesh>> TreeTestMeshes(Random& random) {
  std::vector<std::shared_ptr<Mesh>> meshes = {Mesh::Box({2, 1}), Mesh::Circle(1.5f, 7),
                                               Mesh::Circle(1.0f, 300)};
  meshes.push_back(Mesh::ExtrudedPolygon({{-2, -1}, {2, -1}, {2, 1}, {0, 0.2f}, {-2, 1}}));
  auto heap = std::make_shared<Mesh>();
  for (int i = 0; i < 600; ++i) {
    heap->vertices.push_back(
        {random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f), random.Range(-1.0f, 1.0f)});
    heap->triangles.push_back(i);
  }
  // The same triangle twice, the second turned the other way, and once more with a higher
  // number: exact ties between triangle numbers.
  for (int i = 0; i < 30; ++i) {
    int n = static_cast<int>(heap->vertices.size());
    heap->vertices.push_back(heap->vertices[static_cast<std::size_t>(3 * i)]);
    heap->vertices.push_back(heap->vertices[static_cast<std::size_t>(3 * i + 2)]);
    heap->vertices.push_back(heap->vertices[static_cast<std::size_t>(3 * i + 1)]);
    heap->triangles.insert(heap->triangles.end(), {3 * i, 3 * i + 1, 3 * i + 2, n, n + 1, n + 2});
  }
  meshes.push_back(heap);
  return meshes;
}

// The fast walk is the plain walk computed another way: for rays in the plane (the game's),
// through corners and along edges, axis-parallel, tilted out of the plane, from inside, with
// reaches cut exactly at a hit's distance, every answer must be the same to the last bit.
TEST(MeshTreeWalkTest, FastWalkGivesThePlainWalksHits) {
  Random random(11);
  int hits = 0, flat = 0;
  for (const auto& mesh : TreeTestMeshes(random)) {
    MeshTree tree;
    tree.Build(*mesh);
    ASSERT_FALSE(tree.empty());
    for (int r = 0; r < 4000; ++r) {
      Vector3 origin{random.Range(-5.0f, 5.0f), random.Range(-5.0f, 5.0f),
                     r % 7 == 0 ? random.Range(-1.5f, 1.5f) : 0.0f};
      Vector3 direction;
      switch (r % 5) {
        case 0: {  // straight at a corner
          const Vector3& corner = mesh->vertices[static_cast<std::size_t>(
              random.Range(0, static_cast<int>(mesh->vertices.size())))];
          direction = {corner.x - origin.x, corner.y - origin.y, 0};
          break;
        }
        case 1:  // along an axis
          direction = r % 2 ? Vector3{0, random.Range(-1.0f, 1.0f), 0}
                            : Vector3{random.Range(-1.0f, 1.0f), 0, 0};
          break;
        case 2:  // out of the plane
          direction = {random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f),
                       random.Range(-1.0f, 1.0f)};
          break;
        default: {
          float a = random.Range(0.0f, 6.2831853f);
          direction = {std::cos(a), std::sin(a), 0};
        }
      }
      if (direction.sqrMagnitude() == 0) continue;
      flat += direction.z == 0 && direction.x != 0 && direction.y != 0;
      float reach = r % 3 == 0 ? std::numeric_limits<float>::infinity() : random.Range(0.0f, 9.0f);
      MeshTree::Hit plain, fast;
      bool found = tree.RaycastPlain(origin, direction, reach, plain);
      ASSERT_EQ(TreeHitText(tree.Raycast(origin, direction, reach, fast), fast),
                TreeHitText(found, plain))
          << "ray " << r;
      if (!found) continue;
      ++hits;
      // Cut at the hit itself: the reach now ties with it.
      MeshTree::Hit plainAt, fastAt;
      bool foundAt = tree.RaycastPlain(origin, direction, plain.t, plainAt);
      ASSERT_EQ(TreeHitText(tree.Raycast(origin, direction, plain.t, fastAt), fastAt),
                TreeHitText(foundAt, plainAt))
          << "ray " << r << " cut at its hit";
    }
  }
  EXPECT_GT(hits, 3000);
  EXPECT_GT(flat, 8000);
}

}  // namespace
}  // namespace wrapple
