#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/mesh_index.h"

namespace wrapple {

// Triangle mesh in local coordinates: three vertex indices per triangle. Triangles face outward:
// (b - a) x (c - a) points out of the solid.
struct Mesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

  Mesh() = default;
  // A copy (or a moved-to mesh) is a new mesh: it builds its own index when asked, as the index
  // points at the lists it was built from.
  Mesh(const Mesh& other) : vertices(other.vertices), triangles(other.triangles) {}
  Mesh(Mesh&& other) noexcept
      : vertices(std::move(other.vertices)), triangles(std::move(other.triangles)) {
    other.Changed();
  }
  Mesh& operator=(const Mesh& other) {
    vertices = other.vertices;
    triangles = other.triangles;
    Changed();
    return *this;
  }
  Mesh& operator=(Mesh&& other) noexcept {
    vertices = std::move(other.vertices);
    triangles = std::move(other.triangles);
    Changed();
    other.Changed();
    return *this;
  }

  // Whoever edits the vertices or triangles of a mesh already in use says so here, so that the
  // index is built again; a change of either list's length is noticed without it.
  void Changed() { ++revision_; }
  // The triangles in a tree and their shared edges, built on first use and again after a change.
  const MeshIndex& Index() const;

  // Solids for the z = 0 play plane: prisms from z -0.5 to +0.5, each face with its own
  // vertices so that faces stay flat when drawn.
  static std::shared_ptr<Mesh> Box(Vector2 size = {1, 1});
  // A regular polygon of `segments` corners (at least 3) standing in for a circle.
  static std::shared_ptr<Mesh> Circle(float radius = 0.5f, int segments = 24);
  // Any simple polygon, clockwise or counter-clockwise. A polygon that cannot be triangulated
  // (fewer than three distinct corners, no area, crossing edges) gives an empty mesh and a
  // warning.
  static std::shared_ptr<Mesh> ExtrudedPolygon(const std::vector<Vector2>& outline);

 private:
  std::uint64_t revision_ = 0;
  mutable std::unique_ptr<MeshIndex> index_;
  mutable std::uint64_t indexRevision_ = 0;
  mutable std::size_t indexedVertices_ = 0;
  mutable std::size_t indexedTriangles_ = 0;
};

// Holds the mesh an object is drawn and hit-tested with; filters may share one mesh.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace wrapple
