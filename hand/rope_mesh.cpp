#include "hand/rope_mesh.h"

#include <array>
#include <cmath>
#include <numbers>

namespace wrapple {

namespace {

// Segments of a joint: fine enough to look round at phone sizes.
constexpr int kJointSegments = 16;
constexpr int kJointVertices = kJointSegments + 1;  // the centre, then the rim
constexpr int kJointIndices = 3 * kJointSegments;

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

// A joint's triangles as offsets from its centre: a fan round the rim, closing at the start.
constexpr std::array<int, kJointIndices> JointFan() {
  std::array<int, kJointIndices> fan{};
  for (int k = 0; k < kJointSegments; ++k) {
    fan[static_cast<size_t>(3 * k)] = 0;
    fan[static_cast<size_t>(3 * k + 1)] = 1 + k;
    fan[static_cast<size_t>(3 * k + 2)] = 1 + (k + 1) % kJointSegments;
  }
  return fan;
}
constexpr std::array<int, kJointIndices> kJointFan = JointFan();

}  // namespace

void RopeMesh::Build(const std::vector<Vector3>& points, float width, Mesh& mesh) {
  mesh.Changed();
  if (!(width > 0) || points.empty()) {
    mesh.vertices.clear();
    mesh.triangles.clear();
    return;
  }
  // The lists are sized once for every point a joint and every gap a piece, written in place and
  // cut to what was written: this runs three times a frame for the arm's band, rim and
  // highlight, and growing them a vertex at a time was most of its cost.
  const std::size_t joints = points.size(), pieces = points.size() - 1;
  mesh.vertices.resize(joints * kJointVertices + pieces * 4);
  mesh.triangles.resize(joints * kJointIndices + pieces * 6);
  Vector3* vertex = mesh.vertices.data();
  int* index = mesh.triangles.data();
  int next = 0;  // the index of the vertex written next

  const float h = width * 0.5f;
  const float z = points.front().z;
  const auto& circle = UnitCircle();
  const Vector3* previous = nullptr;
  for (const Vector3& p : points) {
    if (previous) {
      float dx = p.x - previous->x, dy = p.y - previous->y;
      float length = std::sqrt(dx * dx + dy * dy);
      if (length <= 1e-6f) continue;  // too short to draw: the point and its joint are skipped
      float nx = -dy / length * h, ny = dx / length * h;
      *vertex++ = {previous->x + nx, previous->y + ny, z};
      *vertex++ = {previous->x - nx, previous->y - ny, z};
      *vertex++ = {p.x - nx, p.y - ny, z};
      *vertex++ = {p.x + nx, p.y + ny, z};
      const int quad[6] = {next, next + 1, next + 2, next, next + 2, next + 3};
      for (int q : quad) *index++ = q;
      next += 4;
    }
    *vertex++ = {p.x, p.y, z};
    for (Vector2 u : circle) *vertex++ = {p.x + u.x * h, p.y + u.y * h, z};
    for (int offset : kJointFan) *index++ = next + offset;
    next += kJointVertices;
    previous = &p;
  }
  // Points too close to the one before were skipped, with their joints.
  mesh.vertices.resize(static_cast<std::size_t>(vertex - mesh.vertices.data()));
  mesh.triangles.resize(static_cast<std::size_t>(index - mesh.triangles.data()));
}

}  // namespace wrapple
