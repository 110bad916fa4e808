#pragma once

#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/mesh.h"
#include "engine/physics/mesh_tree.h"

namespace wrapple {

// A triangle mesh as a collider. Ray casts meet only faces turned towards the ray, so a ray
// starting inside a closed mesh leaves it unhit. A non-convex collider reports the triangle
// number of the hit; a convex one reports -1, as its surface stands for a hull.
class MeshCollider : public Collider {
 public:
  bool convex = false;

  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  // Bakes the mesh for ray casts. Edits to the mesh's vertices afterwards are seen only when
  // the mesh is set again.
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);

  // Without a mesh of its own the collider takes the object's mesh filter's mesh.
  void Awake() override;
  Vector3 ClosestPoint(Vector3 position) const override;

 protected:
  Bounds ComputeBounds(const Pose& pose) const override;
  bool RaycastShape(const Pose& pose, const Ray& ray, float maxDistance,
                    RaycastHit& hit) const override;
  void ComputeCrossSection(const Pose& pose, CrossSection& out) const override;
  Bounds LocalBounds() const override { return tree_.bounds(); }

 private:
  std::shared_ptr<Mesh> mesh_;
  MeshTree tree_;
};

}  // namespace wrapple
