#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/physics/mesh.h"

namespace wrapple {

// Builds the arm's band in place, reusing the mesh's buffers so that redrawing the arm every
// frame costs no allocation once they have grown.
class RopeMesh {
 public:
  // A quad `width` across along every piece and a round joint at every band point (which also
  // rounds the two ends), flat at the z of the first point. Repeated points are skipped.
  static void Build(const std::vector<Vector3>& points, float width, Mesh& mesh);
};

}  // namespace wrapple
