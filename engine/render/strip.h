#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/physics/mesh.h"
#include "engine/render/flat_geometry.h"

namespace wrapple {

// A polyline widened into a smooth band `width` across: one quad per segment and a round
// fan on the outer side of every bend, so that no gap opens at any angle. Round caps add a
// half disc at both ends. Repeated points are skipped; a width of 0 or less gives nothing.
// On the inner side of a bend the quads overlap, which only shows with a translucent colour.
FlatGeometry BuildStrip(const std::vector<Vector2>& points, float width, bool roundCaps);

// The same band as a mesh in the points' plane (z of the first point), for a MeshFilter.
Mesh BuildStripMesh(const std::vector<Vector3>& points, float width, bool roundCaps);

}  // namespace wrapple
