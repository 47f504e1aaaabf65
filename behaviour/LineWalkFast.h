#pragma once
// The quick line walk: the walk of the line-of-sight code (LineOfSight.cpp)
// without thresholds, step for step the same, with the steps that cannot
// stop the line taken quickly. Shared by the soldiers' sight lines and the
// cover-table build; nothing else includes it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "behaviour/LineOfSight.h"
#include "behaviour/TerrainCellGrid.h"
#include "world/ElementTable.h"

namespace line_walk {

inline constexpr int64_t kFixedOne = 65536;
inline constexpr int32_t kReciprocalShift = 40;
// Lines of this many steps or more take the plain walk.
inline constexpr int32_t kFastWalkSteps = 8192;
// Clearance bands of a feature's obscuration words: up to 6, 7-12, 13-16,
// above 16 eighths.
inline constexpr int32_t kBandTop[3] = {6, 12, 16};

inline float CellDistance(int32_t dx, int32_t dz) { return std::sqrt(static_cast<float>(dx * dx + dz * dz)); }

inline int32_t BandValue(const int32_t* element, int32_t clearance) {
  int32_t band = 0;
  while (band < 3 && clearance > kBandTop[band]) ++band;
  return element[kElementObscuration + band];
}

// What every walk works out first: the steps n, the major axis, the cell
// index steps of both axes, and the line's height in 16.16 fixed point with
// its rise per step.
struct LineSetup {
  int32_t n = 0;
  bool xMajor = true;
  int32_t minorSpan = 0;
  int32_t majorStep = 0;
  int32_t minorStep = 0;
  int64_t line = 0;
  int64_t rise = 0;

  LineSetup(const TerrainCellGrid& grid, int32_t x0, int32_t z0, int32_t h0, int32_t x1, int32_t z1, int32_t h1) {
    const int32_t dx = x1 - x0;
    const int32_t dz = z1 - z0;
    n = std::max(std::abs(dx), std::abs(dz));
    xMajor = std::abs(dx) >= std::abs(dz);
    minorSpan = xMajor ? std::abs(dz) : std::abs(dx);
    const int32_t xStep = dx > 0 ? grid.height : (dx < 0 ? -grid.height : 0);
    const int32_t zStep = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
    majorStep = xMajor ? xStep : zStep;
    minorStep = xMajor ? zStep : xStep;
    line = int64_t{h0} * kFixedOne;
    rise = n > 0 ? (int64_t{h1} - h0) * kFixedOne / n : 0;
  }
};

// The first step at or after `step` at which the total, `total` before that
// step, reaches `limit` when each step adds only the weather; INT32_MAX when
// the weather alone never gets there.
inline int32_t LimitStep(int32_t step, int64_t total, int32_t weather, int32_t limit) {
  if (weather <= 0) return INT32_MAX;
  const int64_t need = limit - total;
  return static_cast<int32_t>(std::min<int64_t>(step + (need + weather - 1) / weather - 1, INT32_MAX));
}

// The walk without thresholds, step for step the same as Walk, but taking
// quickly the steps that cannot stop the line: the line above the cell's
// sight top (ground and feature) and, when smoke counts, no smoke there;
// such a step adds only the weather. The minor axis moves as Walk's
// Bresenham term moves it: after j steps floor((j m + n - 1 - n / 2) / n)
// times, the division a multiplication by ceil(2^40 / n), exact while n^3
// stays below 2^40 (longer lines take Walk).
// kWeather, when not -1, is the weather every call passes (the cover
// build's), so that its divisions are known when the walk is compiled.
template <bool kSmoke, bool kDistance, int32_t kWeather = -1>
LineWalk FastWalk(const TerrainCellGrid& grid, int32_t x0, int32_t z0, int32_t h0, int32_t x1, int32_t z1, int32_t h1,
                  int32_t givenWeather, int32_t limit) {
  const int32_t weather = kWeather >= 0 ? kWeather : givenWeather;
  LineWalk result;
  result.start_x = result.stop_x = x0;
  result.start_z = result.stop_z = z0;
  LineSetup setup(grid, x0, z0, h0, x1, z1, h1);
  const int32_t n = setup.n;
  if (n < 1) return result;
  const int32_t side = grid.height;
  int64_t line = setup.line;
  const uint32_t* words = grid.Words();
  const int32_t* tops = grid.SightTops();
  const element_record* elements = elements_data_base;
  const uint64_t reciprocal =
      ((uint64_t{1} << kReciprocalShift) + static_cast<uint64_t>(n) - 1) / static_cast<uint64_t>(n);
  uint64_t minorAcc = static_cast<uint64_t>(n - 1 - n / 2) * reciprocal;
  const uint64_t minorAccStep = static_cast<uint64_t>(setup.minorSpan) * reciprocal;
  int32_t majorIndex = grid.CellIndex(x0, z0);
  int32_t index = majorIndex;
  const auto stop = [&](int64_t total) {
    result.clear = false;
    result.total = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    result.stop_x = index / side;
    result.stop_z = index % side;
    if (kDistance) result.blocked_distance = CellDistance(result.stop_x - x0, result.stop_z - z0);
    return result;
  };
  // The start cell: only its ground and the weather count.
  {
    const int32_t g = CellGroundHeight(words[index]);
    const int64_t whole = line >> 16;
    const int64_t level = setup.xMajor ? whole + (g != 0) : whole + ((line >> 15) & 1);
    if (g >= level) return stop(0);
  }
  int64_t total = weather;
  if (total >= limit) return stop(total);
  // `total` is the total after step `exactStep`, the last one walked in
  // full; `limitStep` the step at which the weather alone reaches the limit.
  int32_t exactStep = 0;
  int32_t limitStep = std::min(LimitStep(1, total, weather, limit), n);
  int32_t step = 0;
  for (;;) {
    const int32_t end = std::min(n, limitStep + 1);
    bool exact = false;
    while (++step < end) {
      majorIndex += setup.majorStep;
      minorAcc += minorAccStep;
      index = majorIndex + static_cast<int32_t>(minorAcc >> kReciprocalShift) * setup.minorStep;
      line += setup.rise;
      if ((line >> 16) <= tops[index] || (kSmoke && (words[index] & kCellSmokeMask))) {
        exact = true;
        break;
      }
    }
    if (!exact) {
      if (limitStep < n) return stop(total + int64_t{weather} * (limitStep - exactStep));
      result.total = static_cast<int32_t>(
          std::clamp<int64_t>(total + int64_t{weather} * (n - 1 - exactStep), INT32_MIN, INT32_MAX));
      // Clear: the walk ends at the target's cell.
      result.stop_x = x1;
      result.stop_z = z1;
      return result;
    }
    total += int64_t{weather} * (step - exactStep - 1);
    exactStep = step;
    const uint32_t word = words[index];
    const int32_t g = CellGroundHeight(word);
    const int64_t whole = line >> 16;
    const int64_t level = setup.xMajor ? whole + (g != 0) : whole + ((line >> 15) & 1);
    const int64_t clearance = level - g;
    if (clearance <= 0) return stop(total);
    if (kSmoke) total += CellSmokeLevel(word) * kSmokeObscuration;
    if (elements) {
      const int32_t* element = elements[CellTerrainType(word)].words;
      if (element[kElementHeight] >= clearance) {
        if (element[kElementFlags] & kElementBlocksSight) return stop(total);
        // Bands from the data may be negative: the total is kept in range.
        total = std::max<int64_t>(
            2 * total + BandValue(element, static_cast<int32_t>(std::min<int64_t>(clearance, 1000))), INT32_MIN);
      }
    }
    total += weather;
    if (total >= limit) return stop(total);
    limitStep = std::min(LimitStep(step + 1, total, weather, limit), n);
  }
}

}  // namespace line_walk
