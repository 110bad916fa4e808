/*
 * Keeps a polyline's points and turns them into a flat strip for drawing. WorldPositions resolves
 * the points to world space, and both the geometry and the sort depth build on it, so
 * useWorldSpace is handled in one place.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/render/strip.h"

namespace wrapple {

void LineRenderer::SetPositionCount(int count) {
  positions_.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0) {
    engine().logger().Write(LogLevel::Warning, "Line '" + gameObject().name + "' was given point " +
                                                   std::to_string(index) + "; ignored");
    return;
  }
  // Setting point 4 of an empty line makes five points; 0 to 3 hold default values until they are
  // set.
  if (index >= positionCount()) positions_.resize(static_cast<std::size_t>(index) + 1);
  positions_[index] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions_[index];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions_;
  std::vector<Vector3> world;
  world.reserve(positions_.size());
  for (const Vector3& p : positions_) world.push_back(transform().TransformPoint(p));
  return world;
}

FlatGeometry LineRenderer::WorldGeometry() const {
  std::vector<Vector2> flat;
  for (const Vector3& p : WorldPositions()) flat.push_back({p.x, p.y});
  return BuildStrip(flat, width, false);
}

// The mean z: points at 1 and 3 sort at 2. A line without points takes its object's depth, which
// also avoids dividing by zero.
float LineRenderer::SortDepth() const {
  std::vector<Vector3> world = WorldPositions();
  if (world.empty()) return transform().position().z;
  float z = 0;
  for (const Vector3& p : world) z += p.z;
  return z / static_cast<float>(world.size());
}

}  // namespace wrapple
