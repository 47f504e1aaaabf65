#include "world/TileTriangleGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "world/Collideable.h"

namespace {

constexpr int32_t kSide = TileTriangleGrid::kBinsPerSide;
constexpr int32_t kBins = kSide * kSide;
// Each triangle may touch a few bins; past this many entries per triangle
// the mesh is left unbinned.
constexpr int32_t kMaxEntriesPerTriangle = 16;
// How far past a segment's path a triangle still counts as near: well above
// the rounding of a hit point at the size of a battlefield.
constexpr float kSlack = 0.05f;
// Triangles are binned by their box shrunk by this much (well below the
// slack), so that one whose edge lies on a bin border is not binned twice.
constexpr float kShrink = 0.01f;
// The most triangles a mesh has (a land tile's level 0).
constexpr int32_t kMaxTriangles = 1944 / 3;

// The candidates of the query in progress (main thread only).
uint16_t g_candidates[kMaxTriangles];

RwV3d VertexPosition(const void* vertices, size_t stride, uint32_t index) {
  float xyz[3];
  std::memcpy(xyz, static_cast<const uint8_t*>(vertices) + stride * index, sizeof xyz);
  return RwV3d{xyz[0], xyz[1], xyz[2]};
}

float Low(float a, float b) { return a < b ? a : b; }
float High(float a, float b) { return a > b ? a : b; }

// The bin along one axis of a coordinate (clamped into the grid).
int32_t BinOf(float value, float origin, float inverseCell) {
  const float f = std::floor((value - origin) * inverseCell);
  if (!(f >= 0.0f)) return 0;
  if (f >= static_cast<float>(kSide - 1)) return kSide - 1;
  return static_cast<int32_t>(f);
}

struct Box {
  float x0, y0, z0, x1, y1, z1;
  void Add(const RwV3d& p) {
    x0 = Low(x0, p.x);
    y0 = Low(y0, p.y);
    z0 = Low(z0, p.z);
    x1 = High(x1, p.x);
    y1 = High(y1, p.y);
    z1 = High(z1, p.z);
  }
};

constexpr Box kEmptyBox{INFINITY, INFINITY, INFINITY, -INFINITY, -INFINITY, -INFINITY};

Box TriangleBox(const void* vertices, size_t stride, const uint16_t* indices, int32_t t) {
  Box box = kEmptyBox;
  for (int32_t k = 0; k < 3; ++k) box.Add(VertexPosition(vertices, stride, indices[3 * t + k]));
  return box;
}

// The ground plan a triangle is binned by: its box, shrunk.
void Shrink(float* low, float* high) {
  const float by = Low(kShrink, (*high - *low) * 0.5f);
  *low += by;
  *high -= by;
}

}  // namespace

void TileTriangleGrid::Clear() {
  triangles_.clear();
  binned_ = false;
  binStart_.clear();
  binTriangles_.clear();
  binLow_.clear();
  binHigh_.clear();
  seen_.clear();
}

void TileTriangleGrid::Build(const void* vertices, size_t stride, const uint16_t* indices, int32_t triangleCount) {
  Clear();
  if (!vertices || !indices || triangleCount <= 0 || triangleCount > kMaxTriangles) return;
  for (int32_t t = 0; t < triangleCount; ++t) {
    triangles_.push_back(PrepareTriangle(VertexPosition(vertices, stride, indices[3 * t]),
                                         VertexPosition(vertices, stride, indices[3 * t + 1]),
                                         VertexPosition(vertices, stride, indices[3 * t + 2])));
  }
  seen_.assign(static_cast<size_t>(triangleCount), 0);

  Box all = kEmptyBox;
  for (int32_t t = 0; t < triangleCount; ++t) {
    const Box b = TriangleBox(vertices, stride, indices, t);
    all.Add({b.x0, b.y0, b.z0});
    all.Add({b.x1, b.y1, b.z1});
  }
  box_ = Bounds{all.x0, all.y0, all.z0, all.x1, all.y1, all.z1};
  originX_ = all.x0;
  originZ_ = all.z0;
  inverseCellX_ = 1.0f / High((all.x1 - all.x0) / kSide, 0.001f);
  inverseCellZ_ = 1.0f / High((all.z1 - all.z0) / kSide, 0.001f);

  // The bins a triangle goes into, by its ground plan shrunk a little.
  struct Span {
    Box box;
    int32_t bx0, bx1, bz0, bz1;
  };
  auto spanOf = [&](int32_t t) {
    Box b = TriangleBox(vertices, stride, indices, t);
    Box plan = b;
    Shrink(&plan.x0, &plan.x1);
    Shrink(&plan.z0, &plan.z1);
    return Span{b, BinOf(plan.x0, originX_, inverseCellX_), BinOf(plan.x1, originX_, inverseCellX_),
                BinOf(plan.z0, originZ_, inverseCellZ_), BinOf(plan.z1, originZ_, inverseCellZ_)};
  };
  // Two passes: count the entries of each bin, then fill them.
  std::vector<int32_t> counts(kBins, 0);
  int64_t entries = 0;
  for (int32_t t = 0; t < triangleCount; ++t) {
    const auto [b, bx0, bx1, bz0, bz1] = spanOf(t);
    entries += static_cast<int64_t>(bx1 - bx0 + 1) * (bz1 - bz0 + 1);
    if (entries > static_cast<int64_t>(triangleCount) * kMaxEntriesPerTriangle) return;  // left unbinned
    for (int32_t bz = bz0; bz <= bz1; ++bz) {
      for (int32_t bx = bx0; bx <= bx1; ++bx) ++counts[bz * kSide + bx];
    }
  }
  binStart_.assign(kBins + 1, 0);
  for (int32_t i = 0; i < kBins; ++i) binStart_[i + 1] = binStart_[i] + counts[i];
  binTriangles_.assign(static_cast<size_t>(binStart_[kBins]), 0);
  binLow_.assign(kBins, INFINITY);
  binHigh_.assign(kBins, -INFINITY);
  std::vector<int32_t> fill(binStart_.begin(), binStart_.end() - 1);
  for (int32_t t = 0; t < triangleCount; ++t) {
    const auto [b, bx0, bx1, bz0, bz1] = spanOf(t);
    for (int32_t bz = bz0; bz <= bz1; ++bz) {
      for (int32_t bx = bx0; bx <= bx1; ++bx) {
        const int32_t bin = bz * kSide + bx;
        binTriangles_[fill[bin]++] = static_cast<uint16_t>(t);
        binLow_[bin] = Low(binLow_[bin], b.y0);
        binHigh_[bin] = High(binHigh_[bin], b.y1);
      }
    }
  }
  binned_ = true;
}

bool TileTriangleGrid::Clip(const RwV3d& from, const RwV3d& to, RwV3d* clippedFrom, RwV3d* clippedTo) const {
  if (triangles_.empty()) return false;
  const float p[3] = {from.x, from.y, from.z};
  const float d[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
  const float low[3] = {box_.x0 - kSlack, box_.y0 - kSlack, box_.z0 - kSlack};
  const float high[3] = {box_.x1 + kSlack, box_.y1 + kSlack, box_.z1 + kSlack};
  float t0 = 0.0f, t1 = 1.0f;
  for (int32_t a = 0; a < 3; ++a) {
    if (std::fabs(d[a]) < 1e-12f) {
      if (p[a] < low[a] || p[a] > high[a]) return false;
      continue;
    }
    const float inverse = 1.0f / d[a];
    float ta = (low[a] - p[a]) * inverse, tb = (high[a] - p[a]) * inverse;
    if (ta > tb) std::swap(ta, tb);
    t0 = High(t0, ta);
    t1 = Low(t1, tb);
    if (t0 > t1) return false;
  }
  *clippedFrom = RwV3d{p[0] + t0 * d[0], p[1] + t0 * d[1], p[2] + t0 * d[2]};
  *clippedTo = RwV3d{p[0] + t1 * d[0], p[1] + t1 * d[1], p[2] + t1 * d[2]};
  return true;
}

void TileTriangleGrid::CollectBin(int32_t bin, int32_t* n) const {
  for (int32_t i = binStart_[bin]; i < binStart_[bin + 1]; ++i) {
    const uint16_t t = binTriangles_[i];
    if (seen_[t] == query_) continue;
    seen_[t] = query_;
    g_candidates[(*n)++] = t;
  }
}

int32_t TileTriangleGrid::Candidates(const RwV3d& segmentFrom, const RwV3d& segmentTo) const {
  // Only the part of the segment inside the mesh's box can meet a triangle.
  RwV3d from, to;
  if (!Clip(segmentFrom, segmentTo, &from, &to)) return 0;
  const int32_t count = static_cast<int32_t>(triangles_.size());
  if (!binned_) {
    for (int32_t t = 0; t < count; ++t) g_candidates[t] = static_cast<uint16_t>(t);
    return count;
  }
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  int32_t n = 0;
  const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  const bool acrossRows = std::fabs(dz) > 1e-12f;
  const float inverseDz = acrossRows ? 1.0f / dz : 0.0f;
  const float cellZ = 1.0f / inverseCellZ_;
  const int32_t bz0 = BinOf(Low(from.z, to.z) - kSlack, originZ_, inverseCellZ_);
  const int32_t bz1 = BinOf(High(from.z, to.z) + kSlack, originZ_, inverseCellZ_);
  for (int32_t bz = bz0; bz <= bz1; ++bz) {
    // The part of the segment inside this row of bins (widened by the slack).
    float t0 = 0.0f, t1 = 1.0f;
    if (acrossRows) {
      const float rowLow = originZ_ + static_cast<float>(bz) * cellZ - kSlack;
      float a = (rowLow - from.z) * inverseDz, b = (rowLow + cellZ + 2.0f * kSlack - from.z) * inverseDz;
      if (a > b) std::swap(a, b);
      t0 = High(t0, a);
      t1 = Low(t1, b);
      if (t0 > t1) continue;  // the segment does not reach this row
    }
    const float xa = from.x + t0 * dx, xb = from.x + t1 * dx;
    const float xLow = Low(xa, xb) - kSlack, xHigh = High(xa, xb) + kSlack;
    if (xHigh < box_.x0 || xLow > box_.x1) continue;
    const float ya = from.y + t0 * dy, yb = from.y + t1 * dy;
    const float yLow = Low(ya, yb) - kSlack, yHigh = High(ya, yb) + kSlack;
    const int32_t bx0 = BinOf(xLow, originX_, inverseCellX_), bx1 = BinOf(xHigh, originX_, inverseCellX_);
    for (int32_t bx = bx0; bx <= bx1; ++bx) {
      const int32_t bin = bz * kSide + bx;
      // The segment passes wholly above or below everything in the bin.
      if (yLow > binHigh_[bin] || yHigh < binLow_[bin]) continue;
      CollectBin(bin, &n);
    }
  }
  std::sort(g_candidates, g_candidates + n);
  return n;
}

bool TileTriangleGrid::RecordHits(const RwV3d& from, const RwV3d& to, const void* tag) const {
  const int32_t n = Candidates(from, to);
  const RwV3d d{to.x - from.x, to.y - from.y, to.z - from.z};
  bool any = false;
  for (int32_t i = 0; i < n; ++i) {
    RwV3d point;
    if (SegmentHitsPreparedTriangle(from, d, triangles_[g_candidates[i]], &point)) {
      AppendCollisionHit(tag, point);
      any = true;
    }
  }
  return any;
}

bool TileTriangleGrid::Meets(const RwV3d& from, const RwV3d& to) const {
  const int32_t n = Candidates(from, to);
  const RwV3d d{to.x - from.x, to.y - from.y, to.z - from.z};
  for (int32_t i = 0; i < n; ++i) {
    if (SegmentHitsPreparedTriangle(from, d, triangles_[g_candidates[i]], nullptr)) return true;
  }
  return false;
}
