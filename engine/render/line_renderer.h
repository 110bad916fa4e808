#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/render/flat_geometry.h"
#include "engine/render/renderer.h"

namespace wrapple {

// A polyline of a given width and colour (a laser beam, a pendulum's string). Points are world
// positions, or positions relative to the object when useWorldSpace is off.
class LineRenderer : public Renderer {
 public:
  float width = 0.1f;
  Color color;
  bool useWorldSpace = true;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int count);
  // Setting a point past the end lengthens the line up to it.
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
  const std::vector<Vector3>& positions() const { return positions_; }

  std::vector<Vector3> WorldPositions() const;
  FlatGeometry WorldGeometry() const;
  Color drawColor() const { return Multiply(color, materialColor()); }
  // The middle of its points: lines carry their depth in their points.
  float SortDepth() const override;

 private:
  std::vector<Vector3> positions_;
};

}  // namespace wrapple
