/*
 * Sorts a mesh's triangles into a tree of boxes and lists which triangles share edges. The
 * constructor checks the mesh and calls Build, which splits order_ in place until each leaf owns a
 * short run of it. ForEach walks that tree and asks Passes whether a box can be left out. The edge
 * lists wait for the first SharedEdges call and are then kept. Vertices are read through a
 * reference to the mesh, so it must outlive the index and stay as it was while the index is in
 * use.
 */
#include "engine/physics/mesh_index.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/physics/geometry.h"
#include "engine/physics/mesh.h"

namespace wrapple {

namespace {

// A node with this many triangles or fewer is not split further.
constexpr int kLeafSize = 4;
// Below this depth every split is at the median, so that no mesh makes a tree deeper than
// MeshIndex::kMaxDepth.
constexpr int kBalancedBelow = 40;
// A search pays for the lists of shared edges only while an edge is shared a few times at most.
constexpr std::size_t kMostSharedPerEdge = 16;

float Axis(Vector3 v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Grid cells far larger than the match distance, so that a matching end point always lies in
// one of the two cells nearest to the point along each axis.
constexpr double kCell = 1e-3;
constexpr double kCellLimit = 1e15;  // keeps the cell number inside 64 bits for any float

// The clamp comes before the cast, since casting a double outside the integer's range is
// undefined. Rounding is downwards for negatives too: -0.0004 falls in cell -1, not 0.
std::int64_t CellOf(float value) {
  return static_cast<std::int64_t>(
      std::floor(std::clamp(static_cast<double>(value) / kCell, -kCellLimit, kCellLimit)));
}

// Gives the point's own cell and the neighbour on the nearer side. 0.0052 is 5.2 cells, so cells 5
// and 4; 0.0058 gives 5 and 6. This finds partners up to half a cell, 0.0005, away along the axis.
void NearCells(float value, std::int64_t cells[2]) {
  double scaled = std::clamp(static_cast<double>(value) / kCell, -kCellLimit, kCellLimit);
  double cell = std::floor(scaled);
  cells[0] = static_cast<std::int64_t>(cell);
  cells[1] = scaled - cell < 0.5 ? cells[0] - 1 : cells[0] + 1;
}

// Different cells may share a hash; that costs time but no correctness, as BuildEdges compares the
// end points themselves. The last shift mixes high bits into the low ones, which pick the bucket.
std::uint64_t HashCell(std::int64_t x, std::int64_t y, std::int64_t z) {
  std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  return h ^ (h >> 29);
}

}  // namespace

MeshIndex::MeshIndex(const Mesh& mesh) : mesh_(mesh) {
  triangleCount_ = mesh.triangleCount();
  const int vertexCount = static_cast<int>(mesh.vertices.size());
  // Leaving early keeps usable_ false and nodes_ empty. ForEach then visits nothing, so callers
  // must ask usable() before they take silence for an answer.
  for (Vector3 v : mesh.vertices)
    if (!geometry::IsFinite(v)) return;
  for (int k = 0; k < 3 * triangleCount_; ++k)
    if (mesh.triangles[static_cast<std::size_t>(k)] < 0 ||
        mesh.triangles[static_cast<std::size_t>(k)] >= vertexCount)
      return;
  // A mesh without triangles is usable too: it has no nodes, and visiting nothing is the right
  // result.
  usable_ = true;
  if (triangleCount_ == 0) return;
  order_.resize(static_cast<std::size_t>(triangleCount_));
  centres_.resize(static_cast<std::size_t>(triangleCount_));
  for (int k = 0; k < triangleCount_; ++k) {
    order_[static_cast<std::size_t>(k)] = k;
    // The sum of the corners is three times the centre. Centres are only compared with one
    // another, so the division is left out.
    Vector3 sum;
    for (int c = 0; c < 3; ++c)
      sum = sum + mesh.vertices[static_cast<std::size_t>(mesh.triangles[3 * k + c])];
    centres_[static_cast<std::size_t>(k)] = sum;
  }
  nodes_.reserve(2 * static_cast<std::size_t>(triangleCount_) / kLeafSize + 1);
  Build(0, triangleCount_, 1);
  // Only Build needs the centres, so their memory is given back.
  centres_ = {};
}

int MeshIndex::Build(int first, int count, int depth) {
  depth_ = std::max(depth_, depth);
  // Kept as an index, because the recursive calls grow nodes_ and may move its elements.
  int self = static_cast<int>(nodes_.size());
  constexpr float kBig = std::numeric_limits<float>::max();
  Node node{{kBig, kBig, kBig}, {-kBig, -kBig, -kBig}, first, count};
  for (int i = first; i < first + count; ++i) {
    int k = order_[static_cast<std::size_t>(i)];
    for (int c = 0; c < 3; ++c) {
      Vector3 p = mesh_.vertices[static_cast<std::size_t>(mesh_.triangles[3 * k + c])];
      node.lo = {std::min(node.lo.x, p.x), std::min(node.lo.y, p.y), std::min(node.lo.z, p.z)};
      node.hi = {std::max(node.hi.x, p.x), std::max(node.hi.y, p.y), std::max(node.hi.z, p.z)};
    }
  }
  // The parent goes in before its children, which puts the first child at self + 1. ForEach relies
  // on this and no link to that child is stored.
  nodes_.push_back(node);
  if (count <= kLeafSize) return self;
  // The split, among a few planes along each axis, that leaves the least box surface for a
  // search to meet (a mesh's flat caps then part from its sides early); the median along the
  // longest side when no plane parts the centres.
  constexpr int kBins = 8;
  auto begin = order_.begin() + first;
  float bestCost = std::numeric_limits<float>::max();
  int bestAxis = -1;
  float bestPlane = 0;
  // Deep down, halves only: the tree stays shallow whatever the mesh.
  for (int axis = 0; axis < 3 && depth < kBalancedBelow; ++axis) {
    float lo = kBig, hi = -kBig;
    for (int i = first; i < first + count; ++i) {
      float c = Axis(centres_[static_cast<std::size_t>(order_[static_cast<std::size_t>(i)])], axis);
      lo = std::min(lo, c);
      hi = std::max(hi, c);
    }
    // All centres agree along this axis, so no plane can part them, and the scale below would
    // divide by zero.
    if (!(hi > lo)) continue;
    struct Bin {
      Vector3 lo{kBig, kBig, kBig}, hi{-kBig, -kBig, -kBig};
      int count = 0;
    } bins[kBins];
    float scale = kBins / (hi - lo);
    auto binOf = [&](int k) {
      float c = Axis(centres_[static_cast<std::size_t>(k)], axis);
      // With centres from 0 to 4 the scale is 2, so a centre at 1.3 falls in bin 2. The one at 4
      // would get bin 8, which the clamp brings back to 7.
      return std::clamp(static_cast<int>((c - lo) * scale), 0, kBins - 1);
    };
    for (int i = first; i < first + count; ++i) {
      int k = order_[static_cast<std::size_t>(i)];
      Bin& b = bins[binOf(k)];
      ++b.count;
      for (int c = 0; c < 3; ++c) {
        Vector3 p = mesh_.vertices[static_cast<std::size_t>(mesh_.triangles[3 * k + c])];
        b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z)};
        b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z)};
      }
    }
    // Half the box's surface; the missing factor of two is the same for each split and does not
    // alter the choice.
    auto area = [](Vector3 l, Vector3 h) {
      Vector3 d = h - l;
      return d.x * d.y + d.y * d.z + d.z * d.x;
    };
    for (int split = 1; split < kBins; ++split) {
      Bin left, right;
      for (int b = 0; b < kBins; ++b) {
        Bin& side = b < split ? left : right;
        if (bins[b].count == 0) continue;
        side.count += bins[b].count;
        side.lo = {std::min(side.lo.x, bins[b].lo.x), std::min(side.lo.y, bins[b].lo.y),
                   std::min(side.lo.z, bins[b].lo.z)};
        side.hi = {std::max(side.hi.x, bins[b].hi.x), std::max(side.hi.y, bins[b].hi.y),
                   std::max(side.hi.z, bins[b].hi.z)};
      }
      // A plane with nothing on one side would not make the node smaller.
      if (left.count == 0 || right.count == 0) continue;
      // The surface stands for how often a search meets the box, the count for the tests it then
      // costs. A cost that overflows to infinity is not below bestCost, so such a split is not
      // taken.
      float cost = area(left.lo, left.hi) * static_cast<float>(left.count) +
                   area(right.lo, right.hi) * static_cast<float>(right.count);
      if (cost < bestCost) {
        bestCost = cost;
        bestAxis = axis;
        // The border between bins split - 1 and split: with lo 0, scale 2 and split 3 it is 1.5.
        bestPlane = lo + static_cast<float>(split) / scale;
      }
    }
  }
  int half = count / 2;
  if (bestAxis >= 0) {
    auto mid = std::partition(begin, begin + count, [&](int k) {
      return Axis(centres_[static_cast<std::size_t>(k)], bestAxis) < bestPlane;
    });
    half = static_cast<int>(mid - begin);
  }
  // Also catches a plane that rounding has placed so that all centres fall on one side of it,
  // though the bins showed two. Without this a child could hold the whole range again.
  if (half <= 0 || half >= count) {
    Vector3 size = node.hi - node.lo;
    int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
    // Ties go to the lower triangle number, so even triangles with equal centres are halved. More
    // than four triangles come here, so neither half is empty.
    std::nth_element(begin, begin + count / 2, begin + count, [&](int l, int r) {
      float cl = Axis(centres_[static_cast<std::size_t>(l)], axis);
      float cr = Axis(centres_[static_cast<std::size_t>(r)], axis);
      return cl < cr || (cl == cr && l < r);
    });
    half = count / 2;
  }
  Build(first, half, depth + 1);
  int second = Build(first + half, count - half, depth + 1);
  // An inner node no longer needs its range: first now names the second child, and a count of 0
  // marks the node as inner.
  nodes_[static_cast<std::size_t>(self)].first = second;
  nodes_[static_cast<std::size_t>(self)].count = 0;
  return self;
}

// One rule that rejects the whole box is enough to skip it. True only means that the caller has to
// test the triangles, so doubtful cases end as true.
bool MeshIndex::Passes(const Node& node, const Rule* rules, int ruleCount) const {
  for (int r = 0; r < ruleCount; ++r) {
    const Plane& p = rules[r].plane;
    // The plane's value over the box, in double, and a margin far above what the caller's float
    // test can be off by at any corner of the box.
    const double n[3] = {p.normal.x, p.normal.y, p.normal.z};
    const double lo[3] = {node.lo.x, node.lo.y, node.lo.z};
    const double hi[3] = {node.hi.x, node.hi.y, node.hi.z};
    // Least and most are the smallest and largest plane values over the box, as each axis adds its
    // extremes independently. For normal (1,0,0), distance -2 and a box with x from 3 to 5 they
    // are 1 and 3: kOneSide rejects it, kNotPositive does not.
    double least = p.distance, most = p.distance, scale = std::abs(static_cast<double>(p.distance));
    for (int i = 0; i < 3; ++i) {
      double a = n[i] * lo[i], b = n[i] * hi[i];
      least += std::min(a, b);
      most += std::max(a, b);
      scale += std::max(std::abs(a), std::abs(b));
    }
    double margin = 1e-5 * scale + 1e-30;
    bool allNegative = most < -margin;
    bool allPositive = least > margin;
    // A box wholly on the negative side fails both kinds of rule, so the kind need not be asked.
    if (allNegative) return false;
    if (rules[r].reject == Reject::kOneSide && allPositive) return false;
  }
  return true;
}

void MeshIndex::BuildEdges(float sqrSame) const {
  // Set before the work, so that giving up further down is remembered and later calls do not try
  // again.
  edgesBuilt_ = true;
  edgesTolerance_ = sqrSame;
  const std::size_t sides = 3 * static_cast<std::size_t>(triangleCount_);
  auto corner = [this](int triangle, int c) {
    // The remainder wraps the end of side 2 round to corner 0.
    return mesh_.vertices[static_cast<std::size_t>(mesh_.triangles[3 * triangle + c % 3])];
  };
  // The comparison is strict, so a tolerance of 0 matches nothing, not even equal points.
  auto same = [sqrSame](Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < sqrSame; };
  // Sides hashed by the cell of their first end; a chain may hold other cells too, every
  // candidate is checked against the exact end point test.
  std::size_t buckets = 16;
  while (buckets < 2 * sides) buckets *= 2;
  // Chains of side numbers, ended by -1. The bucket count is a power of two, so a mask can stand
  // in for the remainder; 30 sides get 64 buckets.
  std::vector<int> heads(buckets, -1), next(sides, -1);
  for (std::size_t s = 0; s < sides; ++s) {
    Vector3 v = corner(static_cast<int>(s / 3), static_cast<int>(s % 3));
    std::size_t b = HashCell(CellOf(v.x), CellOf(v.y), CellOf(v.z)) & (buckets - 1);
    next[s] = heads[b];
    heads[b] = static_cast<int>(s);
  }
  edgeStart_.assign(sides + 1, 0);
  edgeList_.clear();
  std::vector<int> found;
  for (std::size_t s = 0; s < sides; ++s) {
    edgeStart_[s] = static_cast<int>(edgeList_.size());
    int triangle = static_cast<int>(s / 3), side = static_cast<int>(s % 3);
    Vector3 a = corner(triangle, side), b = corner(triangle, side + 1);
    found.clear();
    // Sides are filed under their first end only. One running the opposite way starts near b, so
    // both ends are looked up.
    for (Vector3 end : {a, b}) {
      std::int64_t x[2], y[2], z[2];
      NearCells(end.x, x);
      NearCells(end.y, y);
      NearCells(end.z, z);
      for (std::int64_t cx : x)
        for (std::int64_t cy : y)
          for (std::int64_t cz : z)
            for (int o = heads[HashCell(cx, cy, cz) & (buckets - 1)]; o >= 0;
                 o = next[static_cast<std::size_t>(o)]) {
              int ot = o / 3, os = o % 3;
              if (ot == triangle) continue;
              Vector3 c = corner(ot, os), d = corner(ot, os + 1);
              if ((same(a, c) && same(b, d)) || (same(a, d) && same(b, c))) found.push_back(o);
            }
    }
    // A side can turn up more than once, through either end or through cells that share a bucket.
    // Sorting puts the copies together and gives the ascending order callers are promised.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    edgeList_.insert(edgeList_.end(), found.begin(), found.end());
    // Checked after each side, so the list is dropped soon after it outgrows the limit: 544
    // entries for 10 triangles, from 16 * 30 + 64.
    if (edgeList_.size() > kMostSharedPerEdge * sides + 64) {
      edgeStart_.clear();
      edgeList_.clear();
      return;
    }
  }
  // The extra entry closes the last side's run, so that SharedEdges can read s + 1 for any side.
  edgeStart_[sides] = static_cast<int>(edgeList_.size());
  edgesUsable_ = true;
}

// On false, begin and end are left unset. True with begin equal to end means the side has no
// partner.
bool MeshIndex::SharedEdges(float sqrSame, int triangle, int side, const int** begin,
                            const int** end) const {
  if (!usable_ || triangle < 0 || triangle >= triangleCount_ || side < 0 || side > 2) return false;
  if (!edgesBuilt_) BuildEdges(sqrSame);
  // Lists made for another tolerance are refused, not rebuilt, so pointers handed out earlier stay
  // good for the life of the index.
  if (!edgesUsable_ || sqrSame != edgesTolerance_) return false;
  std::size_t s = 3 * static_cast<std::size_t>(triangle) + static_cast<std::size_t>(side);
  *begin = edgeList_.data() + edgeStart_[s];
  *end = edgeList_.data() + edgeStart_[s + 1];
  return true;
}

}  // namespace wrapple
