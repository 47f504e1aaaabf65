#pragma once
// A land tile's level-0 triangles, made ready for segment tests and sorted
// into a grid of bins over the tile's ground plan, so that a segment query
// tests only the triangles near the segment's path instead of all of them.
// The triangles near the path are tested in triangle order, so a query that
// records its hits records the same hits in the same order as one that
// tests every triangle. Built once when a tile loads; queries allocate
// nothing. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/kit/Math.h"
#include "world/SegmentTests.h"

class TileTriangleGrid {
 public:
  static constexpr int32_t kBinsPerSide = 18;

  // Takes the triangles of a mesh (positions at the start of each vertex,
  // `stride` bytes apart). A mesh whose triangles would fill the bins many
  // times over (huge triangles) is not binned: every query then tests every
  // triangle.
  void Build(const void* vertices, size_t stride, const uint16_t* indices, int32_t triangleCount);
  void Clear();

  // Appends every triangle the segment meets to the hit list, with `tag`,
  // in triangle order; true when any was met.
  bool RecordHits(const RwV3d& from, const RwV3d& to, const void* tag) const;
  // True as soon as the segment meets a triangle.
  bool Meets(const RwV3d& from, const RwV3d& to) const;

 private:
  struct Bounds {
    float x0, y0, z0, x1, y1, z1;
  };
  // The part of the segment inside the mesh's box (widened a little);
  // false when there is none.
  bool Clip(const RwV3d& from, const RwV3d& to, RwV3d* clippedFrom, RwV3d* clippedTo) const;
  // The triangles that may meet the segment, ascending, in the scratch list;
  // returns how many.
  int32_t Candidates(const RwV3d& from, const RwV3d& to) const;
  void CollectBin(int32_t bin, int32_t* n) const;

  std::vector<PreparedTriangle> triangles_;
  bool binned_ = false;
  float originX_ = 0.0f, originZ_ = 0.0f;
  float inverseCellX_ = 1.0f, inverseCellZ_ = 1.0f;  // bins per unit
  Bounds box_{};                                     // of every triangle
  std::vector<int32_t> binStart_;                    // kBinsPerSide^2 + 1 offsets into binTriangles_
  std::vector<uint16_t> binTriangles_;
  std::vector<float> binLow_, binHigh_;  // the lowest and highest y of each bin's triangles
  // Marks the triangles already collected by the query in progress.
  mutable std::vector<uint32_t> seen_;
  mutable uint32_t query_ = 0;
};
