#pragma once

#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace wrapple {

// Triangle mesh in local coordinates: three vertex indices per triangle.
struct Mesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

// Holds the mesh an object is drawn and hit-tested with; filters may share one mesh.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace wrapple
