/*
 * Builds closed prisms from flat outlines and hands out a mesh's search index. Box and Circle only
 * lay out corners; ExtrudedPolygon does the work for both. It drops repeated corners, turns the
 * outline counter-clockwise, cuts the cap into triangles by a fan or by ear clipping, then adds
 * two caps and a ring of side quads. An outline it cannot use gives an empty mesh, not a null
 * pointer. Index() keeps its result until the mesh's revision or a list's length differs from the
 * one it was built with.
 */
#include "engine/physics/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/physics/geometry.h"

namespace wrapple {

namespace {

// The caps stand this far either side of z = 0, so the play plane cuts the side walls and does not
// lie in a cap.
constexpr float kHalfDepth = 0.5f;

// Shoelace sum, positive for a counter-clockwise outline. The square (0,0) (1,0) (1,1) (0,1) gives
// crosses 0, 1, 1, 0 and so area 1; the same corners in reverse give -1.
float SignedArea(const std::vector<Vector2>& p) {
  float area = 0;
  for (std::size_t i = 0; i < p.size(); ++i) area += geometry::Cross(p[i], p[(i + 1) % p.size()]);
  return area * 0.5f;
}

bool InsideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  // Counter-clockwise triangle; points on its edges count as inside, so that an ear touching
  // another corner is refused.
  return geometry::Cross(b - a, p - a) >= 0 && geometry::Cross(c - b, p - b) >= 0 &&
         geometry::Cross(a - c, p - c) >= 0;
}

// Each segment must have its ends strictly on opposite sides of the other. Segments that only
// touch, or lie along one line, give a zero and do not count as crossing.
bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  float d1 = geometry::Cross(b - a, c - a), d2 = geometry::Cross(b - a, d - a);
  float d3 = geometry::Cross(d - c, a - c), d4 = geometry::Cross(d - c, b - c);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool SelfIntersecting(const std::vector<Vector2>& p) {
  std::size_t n = p.size();
  // Edge i runs from corner i to i + 1. Starting j at i + 2 leaves out the next edge, which shares
  // a corner with this one.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
    }
  return false;
}

// A counter-clockwise polygon that turns left at every corner and goes round once.
bool IsConvex(const std::vector<Vector2>& p) {
  std::size_t n = p.size();
  float turning = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Vector2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
    Vector2 u = b - a, v = c - b;
    float cross = geometry::Cross(u, v);
    if (cross < 0) return false;
    // atan2 gives the signed turn at the corner; a straight corner adds 0 and is allowed.
    turning += std::atan2(cross, geometry::Dot(u, v));
  }
  // One trip round adds up to two pi. A five-pointed star also turns left at each corner but adds
  // up to four pi, and a fan over it would overlap itself. The 0.1 takes up rounding.
  return turning < 6.2831853f + 0.1f;
}

// Ear clipping of a counter-clockwise simple polygon; indices into `p`. Empty on failure.
std::vector<int> Triangulate(const std::vector<Vector2>& p) {
  // Corners not yet cut off, in outline order. Each ear removes one, so n corners end as n - 2
  // triangles.
  std::vector<int> left(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) left[i] = static_cast<int>(i);
  std::vector<int> out;
  while (left.size() > 3) {
    bool clipped = false;
    for (std::size_t i = 0; i < left.size(); ++i) {
      int ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
          ic = left[(i + 1) % left.size()];
      Vector2 a = p[ia], b = p[ib], c = p[ic];
      if (geometry::Cross(b - a, c - b) <= 0) continue;  // reflex or straight corner
      bool empty = true;
      for (int other : left) {
        if (other == ia || other == ib || other == ic) continue;
        if (InsideTriangle(p[other], a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.insert(out.end(), {ia, ib, ic});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      // The neighbours of the removed corner have changed, so the search starts over on the
      // shorter list.
      break;
    }
    // A full pass without an ear would repeat for ever; the triangles found so far are thrown away
    // with it.
    if (!clipped) return {};
  }
  out.insert(out.end(), {left[0], left[1], left[2]});
  return out;
}

// Quad a b c d in order around its outward face.
void AddQuad(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  // Taken before the insert, so it is the number the first of the four new vertices gets.
  int i = static_cast<int>(mesh.vertices.size());
  mesh.vertices.insert(mesh.vertices.end(), {a, b, c, d});
  mesh.triangles.insert(mesh.triangles.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

}  // namespace

std::shared_ptr<Mesh> Mesh::ExtrudedPolygon(const std::vector<Vector2>& outline) {
  auto mesh = std::make_shared<Mesh>();
  std::vector<Vector2> p;
  for (Vector2 v : outline) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
      Debug::LogWarning("Polygon outline has a corner that is not a number; no mesh made");
      return mesh;
    }
    // Compares squared lengths: a corner within 1e-6 of the last one kept is dropped, as it would
    // make a side without a usable direction.
    if (p.empty() || geometry::SqrMagnitude(v - p.back()) > 1e-12f) p.push_back(v);
  }
  while (p.size() > 1 && geometry::SqrMagnitude(p.front() - p.back()) <= 1e-12f) p.pop_back();
  float area = p.size() >= 3 ? SignedArea(p) : 0;
  if (std::abs(area) <= 1e-9f) {
    Debug::LogWarning("Polygon outline has no area (" + std::to_string(p.size()) +
                      " distinct corners); no mesh made");
    return mesh;
  }
  // The convexity test, the ear clipping and the outward sides below all rely on counter-clockwise
  // order.
  if (area < 0) std::reverse(p.begin(), p.end());
  std::vector<int> cap;
  if (IsConvex(p)) {
    // A fan from corner 0: four corners give (0, 1, 2) and (0, 2, 3).
    for (int i = 1; i + 1 < static_cast<int>(p.size()); ++i) cap.insert(cap.end(), {0, i, i + 1});
  } else if (!SelfIntersecting(p)) {
    cap = Triangulate(p);
  }
  if (cap.empty()) {
    Debug::LogWarning("Polygon outline crosses itself; no mesh made");
    return mesh;
  }

  // Caps: counter-clockwise seen from +z faces +z, so the far cap takes the order as it is.
  for (Vector2 v : p) mesh->vertices.push_back({v.x, v.y, kHalfDepth});
  // The second ring follows the first, so corner i of the near cap is vertex n + i.
  for (Vector2 v : p) mesh->vertices.push_back({v.x, v.y, -kHalfDepth});
  const int n = static_cast<int>(p.size());
  for (std::size_t i = 0; i < cap.size(); i += 3) {
    mesh->triangles.insert(mesh->triangles.end(), {cap[i], cap[i + 1], cap[i + 2]});
    // The last two corners change places, which turns this cap to face -z.
    mesh->triangles.insert(mesh->triangles.end(), {n + cap[i], n + cap[i + 2], n + cap[i + 1]});
  }
  // Sides: with the outline counter-clockwise the solid lies to the left of each edge.
  for (int i = 0; i < n; ++i) {
    // The edge (0,0) to (1,0) of a counter-clockwise outline has the solid above it; b - a =
    // (1,0,0) and c - a = (1,0,1) give the normal (0,-1,0), away from the solid.
    Vector2 a2 = p[i], b2 = p[(i + 1) % n];
    Vector3 a{a2.x, a2.y, -kHalfDepth}, b{b2.x, b2.y, -kHalfDepth};
    Vector3 c{b2.x, b2.y, kHalfDepth}, d{a2.x, a2.y, kHalfDepth};
    AddQuad(*mesh, a, b, c, d);
  }
  return mesh;
}

// A zero width or height has no area and gives the empty mesh. One negative size lists the corners
// clockwise, which ExtrudedPolygon turns round.
std::shared_ptr<Mesh> Mesh::Box(Vector2 size) {
  float hx = size.x * 0.5f, hy = size.y * 0.5f;
  return ExtrudedPolygon({{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}});
}

// The returned reference holds until a later call rebuilds the index, which destroys the old one.
const MeshIndex& Mesh::Index() const {
  if (!index_ || indexRevision_ != revision_ || indexedVertices_ != vertices.size() ||
      indexedTriangles_ != triangles.size()) {
    index_ = std::make_unique<MeshIndex>(*this);
    indexRevision_ = revision_;
    indexedVertices_ = vertices.size();
    indexedTriangles_ = triangles.size();
  }
  return *index_;
}

std::shared_ptr<Mesh> Mesh::Circle(float radius, int segments) {
  if (segments < 3) {
    Debug::LogWarning("A circle needs at least 3 segments, not " + std::to_string(segments) +
                      "; using 3");
    segments = 3;
  }
  std::vector<Vector2> outline;
  outline.reserve(static_cast<std::size_t>(segments));
  constexpr float kTwoPi = 6.28318530717959f;
  for (int i = 0; i < segments; ++i) {
    // Each angle comes from i rather than from adding steps, so rounding does not pile up. The
    // corners lie on the circle, the first on the +x axis for a positive radius, and the sides cut
    // inside it.
    float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
    outline.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return ExtrudedPolygon(outline);
}

}  // namespace wrapple
