// The indexed neighbour search of the wrap path finder, and the walk over the mesh's own index,
// must find exactly what the plain scan of the edge cache finds, on every kind of mesh the
// levels use; so must the arm's mesh ray casts through the index.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "hand/rope_geometry.h"
#include "hand/rope_wrap_path_finder.h"

namespace wrapple::testing {
namespace {

// Every triangle with its own corners, each nudged by a few millionths: neighbours then share
// edges only within the end point tolerance, and the box's corners sit on the index's cell
// borders.
std::shared_ptr<Mesh> Unwelded(const Mesh& welded) {
  auto mesh = std::make_shared<Mesh>();
  std::mt19937 random(3);
  std::uniform_real_distribution<float> nudge(-2e-6f, 2e-6f);
  for (int index : welded.triangles) {
    Vector3 v = welded.vertices[static_cast<size_t>(index)];
    mesh->vertices.push_back(v + Vector3{nudge(random), nudge(random), nudge(random)});
    mesh->triangles.push_back(static_cast<int>(mesh->vertices.size()) - 1);
  }
  return mesh;
}

// Each face twice over, as a carelessly exported mesh has it: an edge then matches several
// groups and only the first in cache order may be taken.
std::shared_ptr<Mesh> Doubled(const Mesh& single) {
  auto mesh = std::make_shared<Mesh>(single);
  mesh->triangles.insert(mesh->triangles.end(), single.triangles.begin(), single.triangles.end());
  return mesh;
}

// A comb: the arm crosses several teeth, so the search follows more than one contour.
std::shared_ptr<Mesh> Comb() {
  return Mesh::ExtrudedPolygon({{-2, -1},
                                {2, -1},
                                {2, 1},
                                {1.5f, 1},
                                {1.5f, -0.2f},
                                {0.5f, -0.2f},
                                {0.5f, 1},
                                {-0.5f, 1},
                                {-0.5f, -0.2f},
                                {-1.5f, -0.2f},
                                {-1.5f, 1},
                                {-2, 1}});
}

struct Case {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> mesh;
  float turn;    // the object's rotation about z, degrees
  float height;  // where the arm now runs across the object; it came from 1.5 higher
  bool bends;    // whether the search finds points at all
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

using Points = std::vector<std::shared_ptr<WrapPoint>>;

// Bit for bit: the same edges must be followed in the same order.
void ExpectSamePoints(const Points& indexed, const Points& scanned) {
  ASSERT_EQ(indexed.size(), scanned.size());
  for (size_t i = 0; i < scanned.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(indexed[i]->Origin.x, scanned[i]->Origin.x);
    EXPECT_EQ(indexed[i]->Origin.y, scanned[i]->Origin.y);
    EXPECT_EQ(indexed[i]->Origin.z, scanned[i]->Origin.z);
    EXPECT_EQ(indexed[i]->LocalShift.x, scanned[i]->LocalShift.x);
    EXPECT_EQ(indexed[i]->LocalShift.y, scanned[i]->LocalShift.y);
    EXPECT_EQ(indexed[i]->LocalShift.z, scanned[i]->LocalShift.z);
  }
}

struct Found {
  Points path;
  Points crossPoints;
};

class RopeEdgeIndexTest : public ::testing::TestWithParam<Case> {
 protected:
  Found Find(NeighbourSearch search, bool meshIndex = false) {
    const Case& c = GetParam();
    if (!object_) {
      mesh_ = c.mesh();
      object_ = engine_.CreateGameObject("obstacle");
      object_->transform().SetLocalRotation(Quaternion::Euler(0, 0, c.turn));
      object_->AddComponent<MeshFilter>()->sharedMesh = mesh_;
      object_->AddComponent<MeshRenderer>();
      object_->AddComponent<BoxCollider>()->SetSize({4, 4, 1});
    }
    PieceInfo info;
    info.FrontBandPoint = {3, c.height, 0};
    info.BackBandPoint = {-3, c.height, 0};
    info.PrevFrontBandPoint = info.FrontBandPoint + Vector3{0, 1.5f, 0};
    info.PrevBackBandPoint = info.BackBandPoint + Vector3{0, 1.5f, 0};
    Vector3 along = info.BackBandPoint - info.FrontBandPoint;
    HitInfo hit;
    Geometry::useMeshIndex = meshIndex;
    bool met =
        Geometry::TryRaycast(Ray(info.FrontBandPoint, along), object_, along.magnitude(), hit);
    Geometry::useMeshIndex = true;
    if (!met) return {};
    Vector3 third = object_->transform().InverseTransformPoint(hit.Point + Vector3{0, 1, 0});
    WrapPathFinder finder(*object_, info, hit, third, mesh_->triangles, mesh_->vertices, 0.01f,
                          search, meshIndex ? &mesh_->Index() : nullptr);
    Points path = finder.Find();
    return {path, finder.crossPoints()};
  }

 private:
  Engine engine_{EngineOptions{}};
  std::shared_ptr<Mesh> mesh_;
  GameObject* object_ = nullptr;
};

TEST_P(RopeEdgeIndexTest, IndexFindsTheSamePointsAsTheScan) {
  Found scanned = Find(NeighbourSearch::kScan);
  EXPECT_EQ(!scanned.path.empty(), GetParam().bends);
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way == 0 ? "indexed" : way == 1 ? "auto" : "mesh index");
    Found found = way == 0   ? Find(NeighbourSearch::kIndexed)
                  : way == 1 ? Find(NeighbourSearch::kAuto)
                             : Find(NeighbourSearch::kScan, true);
    {
      SCOPED_TRACE("cut points");
      ExpectSamePoints(found.crossPoints, scanned.crossPoints);
    }
    {
      SCOPED_TRACE("path");
      ExpectSamePoints(found.path, scanned.path);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, RopeEdgeIndexTest,
    ::testing::Values(
        Case{"Box",
             [] {
               return Mesh::Box({1, 1});
             },
             0, 0.1f, true},
        Case{"TurnedBox",
             [] {
               return Mesh::Box({1.5f, 0.7f});
             },
             30, -0.1f, true},
        Case{"UnweldedBox",
             [] {
               return Unwelded(*Mesh::Box({1, 1}));
             },
             0, 0.2f, true},
        Case{"UnweldedCircle", [] { return Unwelded(*Mesh::Circle(1, 24)); }, 0, 0.3f, true},
        Case{"DoubledBox",
             [] {
               return Doubled(*Mesh::Box({1, 1}));
             },
             0, 0.2f, true},
        Case{"DoubledCircle", [] { return Doubled(*Unwelded(*Mesh::Circle(1, 24))); }, 15, 0.3f,
             true},
        Case{"Triangle", [] { return Mesh::Circle(1, 3); }, 0, 0.2f, true},
        Case{"Circle24", [] { return Mesh::Circle(1, 24); }, 0, 0.3f, true},
        Case{"Circle48", [] { return Mesh::Circle(1, 48); }, 10, 0, true},
        // About two cut points per side face behind the arm: past the contour's point limit.
        Case{"Circle400", [] { return Mesh::Circle(1, 400); }, 0, 0, false},
        Case{"Comb", Comb, 0, -0.5f, true}, Case{"TurnedComb", Comb, 20, -0.6f, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A star of `points` tips: concave corners, long thin side faces, triangles of every shape.
std::shared_ptr<Mesh> Star(int points, float inner) {
  std::vector<Vector2> outline;
  for (int i = 0; i < 2 * points; ++i) {
    float a = 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
    float r = i % 2 ? inner : 1.0f;
    outline.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return Mesh::ExtrudedPolygon(outline);
}

// Sweeps from every side at every height, on meshes small and large: the walk over the mesh
// index and the arm's ray casts through it must give what the literal search gives, bit for bit.
TEST(RopeMeshIndexTest, RandomSweepsAndCastsComeOutAsTheLiteralSearch) {
  struct Shape {
    const char* name;
    std::shared_ptr<Mesh> mesh;
  };
  const Shape shapes[] = {{"circle500", Mesh::Circle(1, 500)},
                          {"circle60", Mesh::Circle(1, 60)},
                          {"unwelded circle", Unwelded(*Mesh::Circle(1, 64))},
                          {"doubled circle", Doubled(*Mesh::Circle(1, 48))},
                          {"star", Star(40, 0.6f)},
                          {"comb", Comb()}};
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1, 1);
  int bent = 0, casts = 0;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    Engine engine{EngineOptions{}};
    GameObject* object = engine.CreateGameObject("obstacle");
    object->AddComponent<MeshFilter>()->sharedMesh = shape.mesh;
    object->AddComponent<MeshRenderer>();
    object->AddComponent<BoxCollider>()->SetSize({4, 4, 1});
    for (int sweep = 0; sweep < 150; ++sweep) {
      SCOPED_TRACE(sweep);
      object->transform().SetLocalRotation(Quaternion::Euler(0, 0, 180 * unit(random)));
      object->transform().SetLocalScale({1 + 0.5f * unit(random), 1 + 0.5f * unit(random), 1});
      float height = 1.1f * unit(random), tilt = 0.3f * unit(random);
      PieceInfo info;
      info.FrontBandPoint = {3, height + tilt, 0};
      info.BackBandPoint = {-3, height - tilt, 0};
      Vector3 came{0.5f * unit(random), 1.5f * (unit(random) > 0 ? 1.0f : -1.0f), 0};
      info.PrevFrontBandPoint = info.FrontBandPoint + came;
      info.PrevBackBandPoint = info.BackBandPoint + came;
      Vector3 along = info.BackBandPoint - info.FrontBandPoint;
      Ray ray(info.FrontBandPoint, along);
      HitInfo literal, indexed;
      Geometry::useMeshIndex = false;
      bool metLiteral = Geometry::TryRaycast(ray, object, along.magnitude(), literal);
      Geometry::useMeshIndex = true;
      bool met = Geometry::TryRaycast(ray, object, along.magnitude(), indexed);
      ++casts;
      ASSERT_EQ(met, metLiteral);
      if (!met) continue;
      ASSERT_EQ(indexed.TriangleIndex, literal.TriangleIndex);
      ASSERT_EQ(indexed.Point.x, literal.Point.x);
      ASSERT_EQ(indexed.Point.y, literal.Point.y);
      ASSERT_EQ(indexed.Point.z, literal.Point.z);
      Vector3 third = object->transform().InverseTransformPoint(literal.Point + came);
      WrapPathFinder scan(*object, info, literal, third, shape.mesh->triangles,
                          shape.mesh->vertices, 0.01f, NeighbourSearch::kScan);
      WrapPathFinder walk(*object, info, literal, third, shape.mesh->triangles,
                          shape.mesh->vertices, 0.01f, NeighbourSearch::kScan,
                          &shape.mesh->Index());
      Points scanned = scan.Find(), walked = walk.Find();
      ExpectSamePoints(walk.crossPoints(), scan.crossPoints());
      ExpectSamePoints(walked, scanned);
      bent += !scanned.empty();
    }
  }
  EXPECT_GT(bent, 300);
  EXPECT_GT(casts, 800);
}

// An edit to a mesh in use is seen once the mesh says it changed.
TEST(RopeMeshIndexTest, ChangedMeshIsIndexedAfresh) {
  Engine engine{EngineOptions{}};
  auto mesh = std::make_shared<Mesh>(*Mesh::Circle(1, 100));
  GameObject* object = engine.CreateGameObject("obstacle");
  object->AddComponent<MeshFilter>()->sharedMesh = mesh;
  object->AddComponent<MeshRenderer>();
  HitInfo hit;
  Ray ray(Vector3{3, 3.013f, 0}, Vector3{-1, 0, 0});  // clear of the corner at angle 0
  EXPECT_FALSE(Geometry::TryRaycast(ray, object, 6, hit));
  for (Vector3& v : mesh->vertices) v = v + Vector3{0, 3, 0};
  mesh->Changed();
  ASSERT_TRUE(Geometry::TryRaycast(ray, object, 6, hit));
  EXPECT_NEAR(hit.Point.x, 1, 1e-3);
}

}  // namespace
}  // namespace wrapple::testing
