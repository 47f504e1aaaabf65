#include "behaviour/CoverCaster.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "behaviour/LaneWalk.h"
#include "behaviour/LineOfSight.h"
#include "behaviour/LineWalkFast.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/Geometry.h"
#include "world/ElementTable.h"
#include "world/GridFrame.h"

namespace {

using lane_walk::kBlockSteps;
using lane_walk::kLanes;

// The rows' walks keep the lines' heights in 32 bits, 16.16 fixed point
// around the base: every line end within these eighths of it.
constexpr int64_t kLowestEnd = -32768;
constexpr int64_t kHighestEnd = 32766;
// A line end is this far above its cell's ground, so no line stops in its
// first cell.
static_assert(kCoverEyeEighths > 0);

}  // namespace

CoverCaster::CoverCaster(const TerrainCellGrid& grid) : grid_(grid), side_(grid.width) {
  const int32_t span = 2 * side_ - 1;
  octant_.resize(static_cast<std::size_t>(span) * static_cast<std::size_t>(span));
  distance_.resize(octant_.size());
  for (int32_t dx = -(side_ - 1); dx < side_; ++dx) {
    for (int32_t dz = -(side_ - 1); dz < side_; ++dz) {
      const std::size_t at = static_cast<std::size_t>(Offset(dx, dz));
      const RwV3d toward{static_cast<float>(dx) * GridFrameRecord::kCellSize, 0.0f,
                         static_cast<float>(dz) * GridFrameRecord::kCellSize};
      octant_[at] = static_cast<uint8_t>(HeadingOctant(VectorHeading(toward)));
      distance_[at] = std::sqrt(static_cast<float>(dx * dx + dz * dz));
    }
  }
  const int32_t cells = grid_.CellCount();
  if (side_ <= 2 || side_ >= line_walk::kFastWalkSteps || cells != side_ * side_) return;
  const uint32_t* words = grid_.Words();
  int64_t lowest = INT64_MAX;
  int64_t highest = INT64_MIN;
  for (int32_t i = 0; i < cells; ++i) {
    lowest = std::min<int64_t>(lowest, CellGroundHeight(words[i]));
    highest = std::max<int64_t>(highest, CellGroundHeight(words[i]));
  }
  const int64_t base = lowest + kCoverEyeEighths - kLowestEnd;
  if (highest + kCoverEyeEighths - base > kHighestEnd) return;
  base_ = static_cast<int32_t>(base);
  rows_together_ = true;
  const int32_t* tops = grid_.SightTops();
  // A step changes a line's total only when its level (the line's whole
  // eighths, plus 1 on ground above 0 along x, plus the half-eighth bit
  // along z) reaches the sight top; below that the step adds the weather
  // alone. As 16.16 heights from the base: along x the line below
  // (top + 1 - [ground != 0]) x 65536, along z below top x 65536 + 32768.
  // A bound above every line end passes none untouched, one below them all
  // touches none.
  const auto fixed = [](int64_t eighths, int32_t half) {
    if (eighths > 32767) return INT32_MAX;
    if (eighths < -32768) return INT32_MIN;
    return static_cast<int32_t>(eighths * 65536 + half);
  };
  for (int32_t major = 0; major < 2; ++major) {
    raised_[major].assign(static_cast<std::size_t>(cells) + kLanes, INT32_MIN);
    for (int32_t i = 0; i < cells; ++i) {
      const int64_t top = tops[i];
      raised_[major][static_cast<std::size_t>(i)] =
          major == 0 ? fixed(top + 1 - (CellGroundHeight(words[i]) != 0 ? 1 : 0) - base, 0) : fixed(top - base, 32768);
    }
  }
}

int32_t CoverCaster::Walk(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t* stopX, int32_t* stopZ) const {
  const uint32_t* words = grid_.Words();
  const int32_t h0 = CellGroundHeight(words[grid_.CellIndex(x0, z0)]) + kCoverEyeEighths;
  const int32_t h1 = CellGroundHeight(words[grid_.CellIndex(x1, z1)]) + kCoverEyeEighths;
  const LineWalk walk = side_ < line_walk::kFastWalkSteps
                            ? line_walk::FastWalk<false, false, kCoverBuildWeather>(
                                  grid_, x0, z0, h0, x1, z1, h1, kCoverBuildWeather, kLineBlockingTotal)
                            : WalkCellsQuickly(grid_, x0, z0, h0, x1, z1, h1, kCoverBuildWeather);
  if (walk.clear) return -1;
  *stopX = walk.stop_x;
  *stopZ = walk.stop_z;
  return std::max(std::abs(walk.stop_x - x0), std::abs(walk.stop_z - z0));
}

CoverCellCounts CoverCaster::Cast(int32_t x, int32_t z) const {
  CoverCellCounts counts;
  if (x < 0 || z < 0 || x >= side_ || z >= side_) return counts;
  for (int32_t r = 0; r < side_; ++r) {
    for (int32_t h = 0; h < side_; ++h) {
      if (!IsNotAdjacent(x, z, r, h)) continue;
      const int32_t d = octant_[static_cast<std::size_t>(Offset(r - x, h - z))];
      ++counts.lines[d];
      int32_t sx = 0;
      int32_t sz = 0;
      if (Walk(x, z, r, h, &sx, &sz) >= 0) {
        ++counts.blocked[d];
        counts.distance[d] += distance_[static_cast<std::size_t>(Offset(sx - x, sz - z))];
      }
    }
  }
  return counts;
}

void CoverCaster::CastRow(int32_t x, CoverCellCounts* counts) const {
  if (x < 0 || x >= side_) return;
  if (!rows_together_) {
    for (int32_t z = 0; z < side_; ++z) counts[z] = Cast(x, z);
    return;
  }
  for (int32_t z = 0; z < side_; ++z) counts[z] = CoverCellCounts{};
  constexpr int32_t kWeather = kCoverBuildWeather;
  constexpr int32_t kLimit = kLineBlockingTotal;
  const int32_t side = side_;
  const uint32_t* words = grid_.Words();
  const element_record* elements = elements_data_base;
  const int32_t rowStart = x * side;
  // The steps of the lines toward one offset: the index from the start cell
  // and the distance (cells) of the cell reached, as far as walked yet.
  std::vector<int32_t> pathIndex(static_cast<std::size_t>(side) + 1, 0);
  std::vector<float> pathDistance(static_cast<std::size_t>(side) + 1, 0.0f);
  // One line per lane: its height above the base (16.16) at its start and
  // as far as walked, its rise a step,
  // the total after step exactStep (the last walked in full), the step the
  // weather alone takes it to the limit at, and the step it ends before (0
  // once it ended).
  int32_t start[kLanes];
  int32_t line[kLanes];
  int32_t rise[kLanes];
  int64_t total[kLanes];
  int32_t exactStep[kLanes];
  int32_t limitStep[kLanes];
  int32_t end[kLanes];
  // Per octant, where the cells whose lines toward an offset there begin
  // (+1) and end (-1) along the row: the lines cast are their sums.
  std::vector<int32_t> lineSpans(static_cast<std::size_t>(kCoverOctants) * (side + 1), 0);
  const lane_walk::Walker walkLanes = lane_walk::BestWalker();
  for (int32_t dx = -x; dx < side - x; ++dx) {
    for (int32_t dz = -(side - 1); dz < side; ++dz) {
      if (std::abs(dx) <= 1 && std::abs(dz) <= 1) continue;
      const int32_t zBegin = std::max(0, -dz);
      const int32_t zEnd = std::min(side, side - dz);
      const int32_t n = std::max(std::abs(dx), std::abs(dz));
      const bool xMajor = std::abs(dx) >= std::abs(dz);
      const int32_t minorSpan = xMajor ? std::abs(dz) : std::abs(dx);
      const int32_t xSign = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
      const int32_t zSign = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
      const int32_t octant = octant_[static_cast<std::size_t>(Offset(dx, dz))];
      const int32_t target = dx * side + dz;
      ++lineSpans[static_cast<std::size_t>(octant * (side + 1) + zBegin)];
      --lineSpans[static_cast<std::size_t>(octant * (side + 1) + zEnd)];
      // The Bresenham steps, worked out as far as the lanes need them.
      int32_t known = 0;
      int32_t error = n / 2;
      int32_t atX = 0;
      int32_t atZ = 0;
      const auto walkPathTo = [&](int32_t last) {
        for (; known < last; ++known) {
          if (xMajor) {
            atX += xSign;
          } else {
            atZ += zSign;
          }
          error -= minorSpan;
          if (error < 0) {
            if (xMajor) {
              atZ += zSign;
            } else {
              atX += xSign;
            }
            error += n;
          }
          pathIndex[static_cast<std::size_t>(known + 1)] = atX * side + atZ;
          pathDistance[static_cast<std::size_t>(known + 1)] = distance_[static_cast<std::size_t>(Offset(atX, atZ))];
        }
      };
      for (int32_t z0 = zBegin; z0 < zEnd; z0 += kLanes) {
        const int32_t lanes = std::min(kLanes, zEnd - z0);
        const int32_t first = rowStart + z0;
        const int32_t firstLimit = std::min(line_walk::LimitStep(1, kWeather, kWeather, kLimit), n);
        const double steps = n;
        for (int32_t k = 0; k < kLanes; ++k) {
          // The lines' ends, 1.5 above the ground (spare lanes: flat).
          const int32_t at = first + std::min(k, lanes - 1);
          const int32_t h0 = CellGroundHeight(words[at]) + kCoverEyeEighths;
          const int32_t h1 = CellGroundHeight(words[at + target]) + kCoverEyeEighths;
          start[k] = (h0 - base_) * 65536;
          // (h1 - h0) x 65536 / n truncated: the quotient of two doubles
          // holding them exactly never rounds across a whole number, as it
          // lies at least 1 / n from one unless it is one.
          rise[k] = static_cast<int32_t>(static_cast<double>(int64_t{h1 - h0} * line_walk::kFixedOne) / steps);
        }
        const int32_t firstEnd = std::min(n, firstLimit + 1);
        for (int32_t k = 0; k < kLanes; ++k) {
          line[k] = start[k];
          total[k] = kWeather;
          exactStep[k] = 0;
          limitStep[k] = firstLimit;
          end[k] = firstEnd;
        }
        // Spare lanes past the row's end meet nothing.
        for (int32_t k = lanes; k < kLanes; ++k) {
          line[k] = INT32_MAX;
          rise[k] = 0;
          end[k] = 0;
        }
        // The lanes that go on within a block: a lane that ends there meets
        // nothing after. The lanes' ends changed since the last block.
        uint32_t going = 0;
        bool endsMoved = false;
        uint32_t live = (1u << lanes) - 1;
        const auto finish = [&](int32_t k, bool blocked, int32_t step) {
          if (blocked) {
            CoverCellCounts& c = counts[z0 + k];
            ++c.blocked[octant];
            c.distance[octant] += pathDistance[static_cast<std::size_t>(step)];
          }
          // Its line meets nothing more.
          going &= ~(1u << k);
          live &= ~(1u << k);
          endsMoved = true;
          line[k] = INT32_MAX;
          rise[k] = 0;
          end[k] = 0;
        };
        const int32_t* raised = raised_[xMajor ? 0 : 1].data() + first;
        int32_t step = 0;
        // The last end of the lanes going on, and the first.
        int32_t stepEnd = firstEnd;
        int32_t nearest = firstEnd;
        walkPathTo(firstEnd - 1);
        for (;;) {
          if (endsMoved) {
            endsMoved = false;
            stepEnd = 0;
            nearest = INT32_MAX;
            for (uint32_t bits = live; bits != 0; bits &= bits - 1) {
              const int32_t e = end[std::countr_zero(bits)];
              stepEnd = std::max(stepEnd, e);
              nearest = std::min(nearest, e);
            }
          }
          if (stepEnd == 0) break;
          const int32_t blockEnd = std::min(stepEnd, step + 1 + kBlockSteps);
          if (blockEnd - 1 > known) walkPathTo(blockEnd - 1);
          int32_t metSteps[kBlockSteps];
          uint32_t metLanes[kBlockSteps];
          const int32_t met = walkLanes(raised, pathIndex.data(), step, blockEnd, line, rise, metSteps, metLanes);
          step = blockEnd - 1;
          going = (1u << kLanes) - 1;
          for (int32_t m = 0; m < met; ++m) {
            const int32_t at = metSteps[m];
            for (uint32_t bits = metLanes[m] & going; bits != 0; bits &= bits - 1) {
              const int32_t k = std::countr_zero(bits);
              if (at >= end[k]) {
                going &= ~(1u << k);
                continue;
              }
              // The step taken in full, as the quick walk takes it.
              total[k] += int64_t{kWeather} * (at - exactStep[k] - 1);
              exactStep[k] = at;
              const uint32_t word = words[first + k + pathIndex[static_cast<std::size_t>(at)]];
              const int32_t g = CellGroundHeight(word);
              // The line's height at the step above the base, as walked.
              const auto lifted = static_cast<int32_t>(int64_t{start[k]} + int64_t{at} * rise[k]);
              const int32_t whole = (lifted >> 16) + base_;
              const int32_t level = xMajor ? whole + (g != 0) : whole + ((lifted >> 15) & 1);
              const int32_t clearance = level - g;
              if (clearance <= 0) {
                finish(k, true, at);
                continue;
              }
              if (elements) {
                const int32_t* element = elements[CellTerrainType(word)].words;
                if (element[kElementHeight] >= clearance) {
                  if (element[kElementFlags] & kElementBlocksSight) {
                    finish(k, true, at);
                    continue;
                  }
                  const int32_t band = (clearance > line_walk::kBandTop[0] ? 1 : 0) +
                                       (clearance > line_walk::kBandTop[1] ? 1 : 0) +
                                       (clearance > line_walk::kBandTop[2] ? 1 : 0);
                  total[k] = std::max<int64_t>(2 * total[k] + element[kElementObscuration + band], INT32_MIN);
                }
              }
              total[k] += kWeather;
              if (total[k] >= kLimit) {
                finish(k, true, at);
                continue;
              }
              limitStep[k] = std::min(line_walk::LimitStep(at + 1, total[k], kWeather, kLimit), n);
              end[k] = std::min(n, limitStep[k] + 1);
              nearest = std::min(nearest, end[k]);
              endsMoved = true;
            }
          }
          // The lanes ending within the block: stopped by the weather
          // alone, or clear.
          if (nearest <= blockEnd) {
            for (uint32_t bits = live; bits != 0; bits &= bits - 1) {
              const int32_t k = std::countr_zero(bits);
              if (end[k] <= blockEnd) finish(k, limitStep[k] < n, limitStep[k]);
            }
          }
        }
      }
    }
  }
  for (int32_t d = 0; d < kCoverOctants; ++d) {
    int32_t cast = 0;
    for (int32_t z = 0; z < side; ++z) {
      cast += lineSpans[static_cast<std::size_t>(d * (side + 1) + z)];
      counts[z].lines[d] = cast;
    }
  }
}
