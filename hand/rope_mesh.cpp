#include "hand/rope_mesh.h"

#include <array>
#include <cmath>
#include <numbers>

namespace wrapple {

namespace {

// Segments of a joint: fine enough to look round at phone sizes.
constexpr int kJointSegments = 16;

const std::array<Vector2, kJointSegments>& UnitCircle() {
  static const std::array<Vector2, kJointSegments> circle = [] {
    std::array<Vector2, kJointSegments> c;
    for (int k = 0; k < kJointSegments; ++k) {
      double a = 2 * std::numbers::pi * k / kJointSegments;
      c[static_cast<size_t>(k)] = {static_cast<float>(std::cos(a)),
                                   static_cast<float>(std::sin(a))};
    }
    return c;
  }();
  return circle;
}

int Add(Mesh& mesh, float x, float y, float z) {
  mesh.vertices.push_back({x, y, z});
  return static_cast<int>(mesh.vertices.size()) - 1;
}

void Triangle(Mesh& mesh, int a, int b, int c) {
  mesh.triangles.push_back(a);
  mesh.triangles.push_back(b);
  mesh.triangles.push_back(c);
}

void Joint(Mesh& mesh, Vector3 at, float radius, float z) {
  int centre = Add(mesh, at.x, at.y, z);
  int first = static_cast<int>(mesh.vertices.size());
  for (Vector2 u : UnitCircle()) Add(mesh, at.x + u.x * radius, at.y + u.y * radius, z);
  for (int k = 0; k < kJointSegments; ++k)
    Triangle(mesh, centre, first + k, first + (k + 1) % kJointSegments);
}

}  // namespace

void RopeMesh::Build(const std::vector<Vector3>& points, float width, Mesh& mesh) {
  mesh.vertices.clear();
  mesh.triangles.clear();
  mesh.Changed();
  if (!(width > 0) || points.empty()) return;
  float h = width * 0.5f;
  float z = points.front().z;
  const Vector3* previous = nullptr;
  for (const Vector3& p : points) {
    if (previous) {
      float dx = p.x - previous->x, dy = p.y - previous->y;
      float length = std::sqrt(dx * dx + dy * dy);
      if (length <= 1e-6f) continue;
      float nx = -dy / length * h, ny = dx / length * h;
      int a = Add(mesh, previous->x + nx, previous->y + ny, z);
      int b = Add(mesh, previous->x - nx, previous->y - ny, z);
      int c = Add(mesh, p.x - nx, p.y - ny, z);
      int d = Add(mesh, p.x + nx, p.y + ny, z);
      Triangle(mesh, a, b, c);
      Triangle(mesh, a, c, d);
    }
    Joint(mesh, p, h, z);
    previous = &p;
  }
}

}  // namespace wrapple
