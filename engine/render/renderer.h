#pragma once

#include <cstdint>
#include <memory>

#include "engine/object.h"
#include "engine/render/material.h"

namespace wrapple {

// Base of everything drawn in the world through the camera. Drawn back to front by
// sortingOrder, then by depth (larger z is farther from the camera), then by creation.
class Renderer : public Component {
 public:
  int sortingOrder = 0;
  std::shared_ptr<Material> material;

  // Position along the camera's view for ordering within one sortingOrder.
  virtual float SortDepth() const { return transform().position().z; }
  std::uint64_t creationIndex() const { return creationSerial(); }
  // The material's colour, white without one.
  Color materialColor() const { return material ? material->color : Color{}; }
};

}  // namespace wrapple
