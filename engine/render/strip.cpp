/*
 * Builds triangles for a widened polyline. The input is first thinned of repeated points, then
 * each segment gets a quad, each noticeable bend a fan and, if asked, each end a half disc. All
 * parts append to one FlatGeometry, with indices that refer to its shared point list. The mesh
 * variant flattens its points to x and y, runs the same builder and puts z back.
 */
#include "engine/render/strip.h"

#include <algorithm>
#include <cmath>

#include "engine/math.h"

namespace wrapple {

namespace {

// Arc step of the round parts: fine enough to look round at phone sizes.
constexpr float kArcStep = kPi / 8;

Vector2 Normalized(Vector2 v) {
  float m = v.magnitude();
  return m > 0 ? v / m : Vector2{};
}

// Left normal of a direction.
Vector2 Left(Vector2 d) {
  return {-d.y, d.x};
}

int Add(FlatGeometry& g, Vector2 p) {
  g.points.push_back(p);
  return static_cast<int>(g.points.size() - 1);
}

void Triangle(FlatGeometry& g, int a, int b, int c) {
  g.indices.insert(g.indices.end(), {a, b, c});
}

// A fan around `centre` from angle `start` turning by `sweep` (counter-clockwise when positive).
void Fan(FlatGeometry& g, Vector2 centre, float start, float sweep, float radius) {
  // A sweep of 1 radian over steps of about 0.39 gives 2.55, rounded up to 3 triangles; the
  // minimum of 1 keeps the division below valid.
  int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kArcStep)));
  int c = Add(g, centre);
  int prev = -1;
  for (int k = 0; k <= steps; ++k) {
    float a = start + sweep * static_cast<float>(k) / static_cast<float>(steps);
    int i = Add(g, centre + Vector2{std::cos(a), std::sin(a)} * radius);
    if (prev >= 0) Triangle(g, c, prev, i);
    prev = i;
  }
}

float Angle(Vector2 v) {
  return std::atan2(v.y, v.x);
}

}  // namespace

FlatGeometry BuildStrip(const std::vector<Vector2>& input, float width, bool roundCaps) {
  FlatGeometry g;
  // Written as a negation so that a NaN width is turned away too.
  if (!(width > 0)) return g;
  std::vector<Vector2> pts;
  // Each point is compared with the last one kept, so every remaining segment has a length to
  // normalise.
  for (Vector2 p : input)
    if (pts.empty() || (p - pts.back()).magnitude() > 1e-6f) pts.push_back(p);
  float h = width * 0.5f;
  // A single point has no direction: round caps make it a full disc, otherwise it yields nothing.
  if (pts.size() == 1) {
    if (roundCaps) Fan(g, pts[0], 0, 2 * kPi, h);
    return g;
  }
  if (pts.empty()) return g;

  std::vector<Vector2> dirs;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) dirs.push_back(Normalized(pts[i + 1] - pts[i]));

  for (std::size_t i = 0; i < dirs.size(); ++i) {
    Vector2 n = Left(dirs[i]) * h;
    int a = Add(g, pts[i] + n), b = Add(g, pts[i] - n);
    int c = Add(g, pts[i + 1] - n), d = Add(g, pts[i + 1] + n);
    Triangle(g, a, b, c);
    Triangle(g, a, c, d);
  }
  for (std::size_t i = 1; i < dirs.size(); ++i) {
    Vector2 d0 = dirs[i - 1], d1 = dirs[i];
    // The signed angle from cross and dot product: going from (1, 0) to (0, 1) gives 1 and 0,
    // hence a left turn of a quarter circle. The fan then runs from the first segment's right
    // normal to the second's.
    float turn = std::atan2(d0.x * d1.y - d0.y * d1.x, d0.x * d1.x + d0.y * d1.y);
    if (std::fabs(turn) < 1e-4f) continue;
    // The gap opens on the outer side: the right for a left turn, the left for a right turn.
    Vector2 outer = turn > 0 ? Left(d0) * -1.0f : Left(d0);
    Fan(g, pts[i], Angle(outer), turn, h);
  }
  if (roundCaps) {
    // Both half discs turn counter-clockwise: the first from the left normal round behind the
    // start, the last from the right normal round ahead of the end.
    Fan(g, pts.front(), Angle(Left(dirs.front())), kPi, h);
    Fan(g, pts.back(), Angle(Left(dirs.back()) * -1.0f), kPi, h);
  }
  return g;
}

Mesh BuildStripMesh(const std::vector<Vector3>& points, float width, bool roundCaps) {
  std::vector<Vector2> flat;
  flat.reserve(points.size());
  for (const Vector3& p : points) flat.push_back({p.x, p.y});
  FlatGeometry g = BuildStrip(flat, width, roundCaps);
  Mesh mesh;
  float z = points.empty() ? 0.0f : points.front().z;
  mesh.vertices.reserve(g.points.size());
  for (Vector2 p : g.points) mesh.vertices.push_back({p.x, p.y, z});
  mesh.triangles = std::move(g.indices);
  return mesh;
}

}  // namespace wrapple
