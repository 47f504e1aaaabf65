#pragma once
// A land tile's triangles sorted into a grid of bins over the tile's ground
// plan, so that a segment query tests only the triangles whose x-z box lies
// near the segment's path instead of all of them. The candidates come back
// in triangle order, so a query that records its hits records the same hits
// in the same order as one that tests every triangle. Built once when a tile
// loads; queries allocate nothing. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/kit/Math.h"

class TileTriangleGrid {
 public:
  static constexpr int32_t kBinsPerSide = 18;

  // Sorts the triangles of a mesh (positions at the start of each vertex,
  // `stride` bytes apart) into the bins. A mesh whose triangles would fill
  // the bins many times over (huge triangles) is not binned: every query
  // then yields every triangle.
  void Build(const void* vertices, size_t stride, const uint16_t* indices, int32_t triangleCount);
  void Clear();

  // The triangles that may meet the segment, ascending, in `out` (room for
  // the mesh's triangle count); returns how many.
  int32_t Candidates(const RwV3d& from, const RwV3d& to, uint16_t* out) const;

 private:
  void CollectBin(int32_t bx, int32_t bz, uint16_t* out, int32_t* n) const;

  int32_t triangleCount_ = 0;
  bool binned_ = false;
  float originX_ = 0.0f, originZ_ = 0.0f;
  float cellX_ = 1.0f, cellZ_ = 1.0f;
  std::vector<int32_t> binStart_;  // kBinsPerSide^2 + 1 offsets into binTriangles_
  std::vector<uint16_t> binTriangles_;
  // Marks the triangles already collected by the query in progress.
  mutable std::vector<uint32_t> seen_;
  mutable uint32_t query_ = 0;
};
