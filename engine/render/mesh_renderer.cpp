#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/mesh.h"

namespace wrapple {

FlatGeometry MeshRenderer::WorldGeometry() const {
  FlatGeometry g;
  auto* filter = gameObject().GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return g;
  const Mesh& mesh = *filter->sharedMesh;
  const Transform& t = transform();
  g.points.reserve(mesh.vertices.size());
  float zMin = 0, zMax = 0;
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    Vector3 w = t.TransformPoint(mesh.vertices[i]);
    g.points.push_back({w.x, w.y});
    zMin = i == 0 ? w.z : std::min(zMin, w.z);
    zMax = i == 0 ? w.z : std::max(zMax, w.z);
  }
  // A solid shows only its faces towards the camera (outward normals, z < 0), so that a
  // translucent one is not covered twice; a flat mesh shows both windings.
  const bool solid = zMax - zMin > 1e-6f;
  const int n = static_cast<int>(g.points.size());
  bool bad = false;
  for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    int a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
      bad = true;
      continue;
    }
    Vector2 pa = g.points[a], pb = g.points[b], pc = g.points[c];
    // The z of the face normal (b - a) x (c - a).
    float normalZ = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
    if (std::fabs(normalZ) < 1e-9f) continue;  // seen edge-on
    if (solid && normalZ > 0) continue;        // its back
    g.indices.insert(g.indices.end(), {a, b, c});
  }
  if (bad && !warned_) {
    warned_ = true;
    engine().logger().Write(LogLevel::Warning, "Mesh of '" + gameObject().name +
                                                   "' has triangle indices past its vertices; "
                                                   "those triangles are not drawn");
  }
  return g;
}

}  // namespace wrapple
