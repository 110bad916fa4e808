#include "hand/rope_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"

namespace wrapple {

bool RopePlane::Raycast(const Ray& ray, float& enter) const {
  float facing = Vector3::Dot(ray.direction, normal);
  float along = -(Vector3::Dot(ray.origin, normal) + distance);
  if (std::fabs(facing) < 1e-12f) {
    enter = 0;
    return false;
  }
  enter = along / facing;
  return enter > 0;
}

namespace Geometry {

namespace {

bool IsNonConvexMesh(const Collider* collider) {
  auto* mesh = dynamic_cast<const MeshCollider*>(collider);
  return mesh && !mesh->convex;
}

// Two planes that contain the ray; a triangle wholly on one side of either cannot be hit.
void RayPlanes(Vector3 origin, Vector3 dir, RopePlane& p1, RopePlane& p2) {
  Vector3 other = std::fabs(dir.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
  p1.normal = ropemath::Normalize(Vector3::Cross(dir, other));
  p2.normal = ropemath::Normalize(Vector3::Cross(dir, p1.normal));
  p1.distance = -Vector3::Dot(p1.normal, origin);
  p2.distance = -Vector3::Dot(p2.normal, origin);
}

// Below this many triangles testing them all is as quick as asking the tree.
constexpr int kSmallMesh = 32;

bool WhollyOnOneSide(const RopePlane& p, Vector3 a, Vector3 b, Vector3 c) {
  return p.SameSide(a, b) && p.SameSide(b, c);
}

bool MeshRaycast(const Ray& ray, GameObject& object, float maxDistance, HitInfo& hit) {
  auto* filter = object.GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return false;
  const Mesh& mesh = *filter->sharedMesh;
  const Transform& t = object.transform();
  Vector3 origin = t.InverseTransformPoint(ray.origin);
  Vector3 end = t.InverseTransformPoint(ray.origin + ray.direction * maxDistance);
  Vector3 dir = ropemath::Normalize(end - origin);
  float best = (end - origin).magnitude();
  RopePlane p1, p2;
  RayPlanes(origin, dir, p1, p2);
  bool found = false;
  auto vertex = [&mesh](int index, Vector3& v) {
    if (index < 0 || static_cast<size_t>(index) >= mesh.vertices.size()) return false;
    v = mesh.vertices[static_cast<size_t>(index)];
    return true;
  };
  auto test = [&](int k) {
    Vector3 a, b, c;
    // A triangle naming a vertex the mesh lacks cannot be hit.
    if (!vertex(mesh.triangles[3 * k], a) || !vertex(mesh.triangles[3 * k + 1], b) ||
        !vertex(mesh.triangles[3 * k + 2], c))
      return;
    if (WhollyOnOneSide(p1, a, b, c) || WhollyOnOneSide(p2, a, b, c)) return;
    Vector3 e1 = b - a, e2 = c - a;
    if (Vector3::Dot(dir, Vector3::Cross(e1, e2)) >= 0) return;  // faces away from the ray
    Vector3 pv = Vector3::Cross(dir, e2);
    float det = Vector3::Dot(e1, pv);
    if (std::fabs(det) < 1e-12f) return;
    Vector3 tv = origin - a;
    float u = Vector3::Dot(tv, pv) / det;
    Vector3 qv = Vector3::Cross(tv, e1);
    float v = Vector3::Dot(dir, qv) / det;
    float dist = Vector3::Dot(e2, qv) / det;
    if (u < 0 || v < 0 || u + v >= 1 || dist < 0 || dist > best) return;
    best = dist;
    hit.Point = t.TransformPoint(origin + dir * dist);
    hit.TriangleIndex = k;
    found = true;
  };
  if (!useMeshIndex || mesh.triangleCount() <= kSmallMesh) {
    for (int k = 0; k < mesh.triangleCount(); ++k) test(k);
    return found;
  }
  const MeshIndex& index = mesh.Index();
  if (!index.usable()) {
    for (int k = 0; k < mesh.triangleCount(); ++k) test(k);
    return found;
  }
  // The tree leaves out only triangles wholly on one side of a ray plane, which the test above
  // skips first; the rest are tested in triangle order, so that ties and every rounding come out
  // as when all are tested.
  static std::vector<int> near;  // the arm's casts run on the main thread, one at a time
  near.clear();
  const MeshIndex::Rule rules[2] = {{{p1.normal, p1.distance}, MeshIndex::Reject::kOneSide},
                                    {{p2.normal, p2.distance}, MeshIndex::Reject::kOneSide}};
  index.ForEach(rules, 2, [](int k) { near.push_back(k); });
  std::sort(near.begin(), near.end());
  for (int k : near) test(k);
  return found;
}

// The arm looks past what it can neither bend round nor die on (a goal, the hand, a switched-off
// laser beam, which is an untagged trigger), so that a goal lying along it hides no crate.
bool ArmCanMeet(const Collider& collider) {
  const GameObject& object = collider.gameObject();
  if (collider.isTrigger && object.tag == "Untagged") return false;
  return IsAllowedCollision(object);
}

}  // namespace

bool IsAllowedCollision(const GameObject& object) {
  auto* renderer = object.GetComponent<MeshRenderer>();
  return renderer && !renderer->isPartOfStaticBatch;
}

bool TryRaycast(const Ray& ray, GameObject* object, float maxDistance, HitInfo& hit) {
  hit = HitInfo{};
  if (!object) return false;
  auto* collider = object->GetComponent<Collider>();
  GameObject& owner = collider ? collider->gameObject() : *object;
  if (!IsAllowedCollision(owner)) return false;
  hit.GameObject = object;
  bool found = false;
  if (IsNonConvexMesh(collider)) {
    RaycastHit engineHit;
    found = collider->Raycast(ray, engineHit, maxDistance);
    hit.Point = engineHit.point;
    hit.TriangleIndex = engineHit.triangleIndex;
  } else {
    found = MeshRaycast(ray, *object, maxDistance, hit);
  }
  // Looked up only for a hit: most casts of a frame miss.
  if (found) hit.Rigidbody = object->GetComponent<Rigidbody>();
  return found;
}

bool Raycast(const Ray& ray, HitInfo& hit, float maxDistance, int layerMask) {
  hit = HitInfo{};
  RaycastHit engineHit;
  if (!Physics::Raycast(ray, engineHit, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal,
                        &ArmCanMeet))
    return false;
  GameObject* object = engineHit.gameObject;
  if (IsNonConvexMesh(engineHit.collider)) {
    if (!object || !IsAllowedCollision(*object)) return false;
    hit.GameObject = object;
    hit.Rigidbody = engineHit.rigidbody;
    hit.Point = engineHit.point;
    hit.TriangleIndex = engineHit.triangleIndex;
    return true;
  }
  return TryRaycast(ray, object, maxDistance, hit);
}

RopePlane GetPlane(Vector3 a, Vector3 b, Vector3 c) {
  // Corners closer than 0.1 units (squared: 0.01) give a plane through points scaled 100 times.
  constexpr double kNearSqr = 0.01;
  constexpr float kNearScale = 100;
  auto sqr = [](Vector3 p, Vector3 q) {
    double x = double(p.x) - q.x, y = double(p.y) - q.y, z = double(p.z) - q.z;
    return x * x + y * y + z * z;
  };
  auto through = [](Vector3 p, Vector3 q, Vector3 r) {
    RopePlane plane;
    plane.normal = ropemath::Normalize(Vector3::Cross(q - p, r - p));
    plane.distance = -Vector3::Dot(plane.normal, p);
    return plane;
  };
  if (sqr(a, b) < kNearSqr || sqr(b, c) < kNearSqr || sqr(a, c) < kNearSqr) {
    // Scaled up, nearly coinciding points still give a usable normal.
    RopePlane plane = through(a * kNearScale, b * kNearScale, c * kNearScale);
    plane.distance = -Vector3::Dot(plane.normal, a);
    return plane;
  }
  return through(a, b, c);
}

}  // namespace Geometry

}  // namespace wrapple
