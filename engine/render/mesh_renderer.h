#pragma once

#include "engine/render/flat_geometry.h"
#include "engine/render/renderer.h"

namespace wrapple {

// Draws the MeshFilter mesh of its object, flattened onto the screen plane, in the material's
// colour. Of a solid (a mesh with depth, faces wound outward) only the faces towards the camera
// are kept, so an extruded box draws as its outline shape once; a flat mesh draws whole.
class MeshRenderer : public Renderer {
 public:
  // A statically batched mesh is drawn like any other, but the arm does not wrap around it.
  bool isPartOfStaticBatch = false;

  // The mesh's triangles in world xy; empty without a MeshFilter or a mesh.
  FlatGeometry WorldGeometry() const;

 private:
  mutable bool warned_ = false;
};

}  // namespace wrapple
