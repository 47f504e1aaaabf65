#include "world/TileTriangleGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kBins = TileTriangleGrid::kBinsPerSide * TileTriangleGrid::kBinsPerSide;
// Each triangle may touch a few bins; past this many entries per triangle
// the mesh is left unbinned.
constexpr int32_t kMaxEntriesPerTriangle = 16;
// How far past a segment's path a triangle still counts as near: well above
// the rounding of a hit point at the size of a battlefield.
constexpr float kSlack = 0.05f;

void PositionAt(const void* vertices, size_t stride, uint32_t index, float* x, float* z) {
  float xyz[3];
  std::memcpy(xyz, static_cast<const uint8_t*>(vertices) + stride * index, sizeof xyz);
  *x = xyz[0];
  *z = xyz[2];
}

int32_t BinOf(float value, float origin, float cell) {
  const float f = std::floor((value - origin) / cell);
  if (!(f >= 0.0f)) return 0;
  if (f >= static_cast<float>(TileTriangleGrid::kBinsPerSide - 1)) return TileTriangleGrid::kBinsPerSide - 1;
  return static_cast<int32_t>(f);
}

struct Box {
  float x0, z0, x1, z1;
};

Box TriangleBox(const void* vertices, size_t stride, const uint16_t* indices, int32_t t) {
  Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (int32_t k = 0; k < 3; ++k) {
    float x, z;
    PositionAt(vertices, stride, indices[3 * t + k], &x, &z);
    box = Box{std::fmin(box.x0, x), std::fmin(box.z0, z), std::fmax(box.x1, x), std::fmax(box.z1, z)};
  }
  return box;
}

}  // namespace

void TileTriangleGrid::Clear() {
  triangleCount_ = 0;
  binned_ = false;
  binStart_.clear();
  binTriangles_.clear();
  seen_.clear();
}

void TileTriangleGrid::Build(const void* vertices, size_t stride, const uint16_t* indices, int32_t triangleCount) {
  Clear();
  if (!vertices || !indices || triangleCount <= 0) return;
  triangleCount_ = triangleCount;
  seen_.assign(static_cast<size_t>(triangleCount), 0);

  Box all{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (int32_t t = 0; t < triangleCount; ++t) {
    const Box b = TriangleBox(vertices, stride, indices, t);
    all = Box{std::fmin(all.x0, b.x0), std::fmin(all.z0, b.z0), std::fmax(all.x1, b.x1), std::fmax(all.z1, b.z1)};
  }
  originX_ = all.x0;
  originZ_ = all.z0;
  cellX_ = std::fmax((all.x1 - all.x0) / kBinsPerSide, 0.001f);
  cellZ_ = std::fmax((all.z1 - all.z0) / kBinsPerSide, 0.001f);

  // Two passes: count the entries of each bin, then fill them.
  std::vector<int32_t> counts(kBins, 0);
  int64_t entries = 0;
  for (int32_t t = 0; t < triangleCount; ++t) {
    const Box b = TriangleBox(vertices, stride, indices, t);
    const int32_t bx0 = BinOf(b.x0, originX_, cellX_), bx1 = BinOf(b.x1, originX_, cellX_);
    const int32_t bz0 = BinOf(b.z0, originZ_, cellZ_), bz1 = BinOf(b.z1, originZ_, cellZ_);
    entries += static_cast<int64_t>(bx1 - bx0 + 1) * (bz1 - bz0 + 1);
    if (entries > static_cast<int64_t>(triangleCount) * kMaxEntriesPerTriangle) return;  // left unbinned
    for (int32_t bz = bz0; bz <= bz1; ++bz) {
      for (int32_t bx = bx0; bx <= bx1; ++bx) ++counts[bz * kBinsPerSide + bx];
    }
  }
  binStart_.assign(kBins + 1, 0);
  for (int32_t i = 0; i < kBins; ++i) binStart_[i + 1] = binStart_[i] + counts[i];
  binTriangles_.assign(static_cast<size_t>(binStart_[kBins]), 0);
  std::vector<int32_t> fill(binStart_.begin(), binStart_.end() - 1);
  for (int32_t t = 0; t < triangleCount; ++t) {
    const Box b = TriangleBox(vertices, stride, indices, t);
    const int32_t bx0 = BinOf(b.x0, originX_, cellX_), bx1 = BinOf(b.x1, originX_, cellX_);
    const int32_t bz0 = BinOf(b.z0, originZ_, cellZ_), bz1 = BinOf(b.z1, originZ_, cellZ_);
    for (int32_t bz = bz0; bz <= bz1; ++bz) {
      for (int32_t bx = bx0; bx <= bx1; ++bx) binTriangles_[fill[bz * kBinsPerSide + bx]++] = static_cast<uint16_t>(t);
    }
  }
  binned_ = true;
}

void TileTriangleGrid::CollectBin(int32_t bx, int32_t bz, uint16_t* out, int32_t* n) const {
  const int32_t bin = bz * kBinsPerSide + bx;
  for (int32_t i = binStart_[bin]; i < binStart_[bin + 1]; ++i) {
    const uint16_t t = binTriangles_[i];
    if (seen_[t] == query_) continue;
    seen_[t] = query_;
    out[(*n)++] = t;
  }
}

int32_t TileTriangleGrid::Candidates(const RwV3d& from, const RwV3d& to, uint16_t* out) const {
  if (triangleCount_ <= 0) return 0;
  if (!binned_) {
    for (int32_t t = 0; t < triangleCount_; ++t) out[t] = static_cast<uint16_t>(t);
    return triangleCount_;
  }
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  int32_t n = 0;
  const float dx = to.x - from.x, dz = to.z - from.z;
  const float zLow = std::fmin(from.z, to.z) - kSlack, zHigh = std::fmax(from.z, to.z) + kSlack;
  const int32_t bz0 = BinOf(zLow, originZ_, cellZ_), bz1 = BinOf(zHigh, originZ_, cellZ_);
  for (int32_t bz = bz0; bz <= bz1; ++bz) {
    // The part of the segment inside this row of bins (widened by the slack).
    const float rowLow = originZ_ + static_cast<float>(bz) * cellZ_ - kSlack;
    const float rowHigh = rowLow + cellZ_ + 2.0f * kSlack;
    float t0 = 0.0f, t1 = 1.0f;
    if (std::fabs(dz) > 1e-12f) {
      float a = (rowLow - from.z) / dz, b = (rowHigh - from.z) / dz;
      if (a > b) std::swap(a, b);
      t0 = std::fmax(t0, a);
      t1 = std::fmin(t1, b);
      // Rows at the segment's ends may be reached only through the slack.
      if (t0 > t1) t0 = t1 = (t0 + t1) * 0.5f;
    }
    const float xa = from.x + t0 * dx, xb = from.x + t1 * dx;
    const int32_t bx0 = BinOf(std::fmin(xa, xb) - kSlack, originX_, cellX_);
    const int32_t bx1 = BinOf(std::fmax(xa, xb) + kSlack, originX_, cellX_);
    for (int32_t bx = bx0; bx <= bx1; ++bx) CollectBin(bx, bz, out, &n);
  }
  std::sort(out, out + n);
  return n;
}
