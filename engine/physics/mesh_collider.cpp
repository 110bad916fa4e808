/*
 * Answers ray, outline and closest point queries for a collider made of triangles. SetSharedMesh
 * bakes the mesh into a tree in local coordinates, and the queries read that tree, not the mesh.
 * Rays are taken into local space and searched through the tree; the cross section and the closest
 * point instead walk all its triangles in world space. A collider without a mesh has an empty
 * tree, so rays miss it.
 */
#include "engine/physics/mesh_collider.h"

#include <cmath>
#include <limits>

#include "engine/log.h"

namespace wrapple {

namespace {

// Ericson's closest point on triangle abc to p.
Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
  Vector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
  // The dot products tell which part of the triangle p lies nearest to: first the corners and
  // edges are ruled out in turn, then the face is left.
  if (d1 <= 0 && d2 <= 0) return a;
  Vector3 bp = p - b;
  float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // Edge ab, at the fraction where p projects onto it. With a (0,0,0), b (4,0,0), c (0,4,0) and p
  // (1,-2,0), d1 is 4 and d3 is -12, so the fraction is 4 / 16 and the result (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vector3 cp = p - c;
  float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Only the face remains; va, vb and vc are the weights of the corners before scaling to a sum of
  // 1.
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

void MeshCollider::Awake() {
  // A mesh set before Awake wins over the filter's.
  if (mesh_) return;
  if (auto* filter = gameObject().GetComponent<MeshFilter>(); filter && filter->sharedMesh)
    SetSharedMesh(filter->sharedMesh);
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
  if (!mesh_) {
    // Without this the triangles of the previous mesh would still be hit.
    tree_ = {};
    return;
  }
  if (mesh_->triangles.size() % 3 != 0)
    Debug::LogWarning("Mesh collider on '" + gameObject().name +
                      "': the triangle list is not a multiple of three; the last indices are "
                      "left out");
  if (int dropped = tree_.Build(*mesh_); dropped > 0)
    Debug::LogWarning("Mesh collider on '" + gameObject().name + "': " + std::to_string(dropped) +
                      " triangles point at vertices the mesh does not have; they are left out");
}

Bounds MeshCollider::ComputeBounds(const Pose& pose) const {
  return pose.BoundsToWorld(tree_.bounds());
}

bool MeshCollider::RaycastShape(const Pose& pose, const Ray& ray, float maxDistance,
                                RaycastHit& hit) const {
  if (tree_.empty()) return false;
  // The local ray keeps the world parameter; facing is judged in local space, where the
  // winding says which side is out even under a mirroring scale.
  MeshTree::Hit h;
  if (!tree_.Raycast(pose.ToLocal(ray.origin), pose.DirectionToLocal(ray.direction), maxDistance,
                     h))
    return false;
  // `hit` is written only from here on, so a miss leaves it as the caller had it.
  hit.distance = h.t;
  hit.point = ray.GetPoint(h.t);
  hit.normal = pose.NormalToWorld(h.normal);
  hit.triangleIndex = convex ? -1 : h.triangle;
  return true;
}

void MeshCollider::ComputeCrossSection(const Pose& pose, CrossSection& out) const {
  std::vector<CrossSection::Segment>& segments = out.BeginOutline();
  for (const MeshTree::Triangle& t : tree_.triangles()) {
    // The tree stores one corner and two edge vectors, so the other corners are added up before
    // the pose is applied.
    Vector3 v[3] = {pose.ToWorld(t.a), pose.ToWorld(t.a + t.ab), pose.ToWorld(t.a + t.ac)};
    Vector2 cut[2];
    int n = 0;
    // Going round the triangle, the side of the plane changes either twice or not at all, so n
    // ends as 2 or 0. A triangle lying in the plane adds nothing.
    for (int i = 0; i < 3; ++i) {
      Vector3 a = v[i], b = v[(i + 1) % 3];
      // A corner on the plane counts as below it, so that neighbouring triangles agree and
      // the cut stays a closed loop.
      if ((a.z > 0) == (b.z > 0)) continue;
      // The ends are on different sides, so the divisor is not zero. Heights 0.3 and -0.1 cut the
      // edge at 0.3 / 0.4, three quarters of the way from a.
      if (n < 2) cut[n++] = geometry::XY(a + (b - a) * (a.z / (a.z - b.z)));
    }
    if (n == 2) segments.push_back({cut[0], cut[1]});
  }
  out.EndOutline();
}

// Gives a point on the surface even for a position inside the solid, and the position itself when
// there are no triangles.
Vector3 MeshCollider::ClosestPoint(Vector3 position) const {
  const Pose& p = pose();
  float best = std::numeric_limits<float>::max();
  Vector3 nearest = position;
  for (const MeshTree::Triangle& t : tree_.triangles()) {
    // Measured in world space, because an uneven scale changes which triangle is nearest.
    Vector3 a = p.ToWorld(t.a);
    Vector3 k = ClosestOnTriangle(position, a, p.ToWorld(t.a + t.ab), p.ToWorld(t.a + t.ac));
    if (float d = (k - position).sqrMagnitude(); d < best) {
      best = d;
      nearest = k;
    }
  }
  return nearest;
}

}  // namespace wrapple
