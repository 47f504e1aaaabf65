/*
 * Walks a straight line over the terrain cells and finds whether it is blocked by ground, by a
 * feature that blocks sight or by a total that has grown too large. World points become cells and
 * eighths of height first; Walk then tests cell after cell, while short lines without thresholds
 * go to FastWalk, which must give the same answer. A change to the order of sums in Walk therefore
 * has to be made there as well. The weather's share of each step comes from WeatherObscuration,
 * which SetBattleWeather sets.
 */
#include "behaviour/LineOfSight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "battle/BattleSettings.h"
#include "battle/scenario.h"
#include "behaviour/LineWalkFast.h"
#include "behaviour/TerrainCellGrid.h"
#include "world/ElementTable.h"
#include "world/GridFrame.h"

int32_t WeatherObscuration = 0;

void SetBattleWeather(int32_t weather) {
  if (weather >= 0 && weather < kWeatherCount) WeatherObscuration = WeatherVisibility[weather];
}

namespace {

using line_walk::BandValue;
using line_walk::CellDistance;
using line_walk::FastWalk;
using line_walk::kFastWalkSteps;

// A world coordinate's cell on one axis, truncated, kept inside 0..size-1.
int32_t AxisCell(float coordinate, float origin, int32_t size) {
  const float cell = (coordinate - origin) * GridFrameRecord::kInverseCellSize;
  // Written as a negated test so that not a number also ends in cell 0. On an axis of 100 cells,
  // 99.7 gives 99 and 100.0 is pulled back to 99.
  if (!(cell >= 0.0f)) return 0;
  if (cell >= static_cast<float>(size)) return size - 1;
  return static_cast<int32_t>(cell);
}

// trunc(8 x y) kept within int range; not a number gives 0.
int32_t Eighths(float y) {
  const double e = static_cast<double>(y) * 8.0;
  if (!(e == e)) return 0;
  return static_cast<int32_t>(std::clamp(e, -2.0e9, 2.0e9));
}

// What a walk needs of the rules: smoke counts or not, the blocking total,
// and up to three thresholds whose first crossing is recorded.
struct WalkRules {
  bool smoke = true;
  int32_t limit = kLineBlockingTotal;
  // Must be null or point to three values in rising order, since a threshold is looked at only
  // after the one before it has been reached.
  const int32_t* thresholds = nullptr;
};

LineWalk Walk(const TerrainCellGrid& grid, int32_t x0, int32_t z0, int32_t h0, int32_t x1, int32_t z1, int32_t h1,
              const WalkRules& rules) {
  LineWalk result;
  result.start_x = result.stop_x = x0;
  result.start_z = result.stop_z = z0;
  const line_walk::LineSetup setup(grid, x0, z0, h0, x1, z1, h1);
  const int32_t n = setup.n;
  if (n < 1) return result;
  // The walk goes by cell index: the major axis one cell a step, the minor
  // one when the Bresenham error term (from n / 2) runs below 0.
  const int32_t side = grid.height;
  int64_t line = setup.line;
  const uint32_t* words = grid.Words();
  const element_record* elements = elements_data_base;
  const int32_t smokeWeight = rules.smoke ? kSmokeObscuration : 0;
  // With n = 5 and a minor span of 2 the term runs 2, 0, 3, 1, 4, 2, so the minor axis moves on at
  // the second and fourth advance.
  int32_t error = n / 2;
  int32_t index = grid.CellIndex(x0, z0);
  int64_t total = 0;
  int32_t nextThreshold = 0;
  // Cells 0 to n - 1 are tested; the target's own cell is not, though the last advance leaves
  // index on it.
  for (int32_t step = 0; step < n; ++step) {
    const uint32_t word = words[index];
    const int32_t g = CellGroundHeight(word);
    const int64_t whole = line >> 16;
    // Along x the line counts one eighth higher over ground that is not 0; along z it is rounded
    // to the nearest eighth. At exactly 12.0 over ground 12 the level is 13 and passes along x,
    // but 12 and blocked along z.
    const int64_t level = setup.xMajor ? whole + (g != 0 ? 1 : 0) : whole + ((line >> 15) & 1);
    bool blocked = g >= level;
    if (!blocked && step > 0) {
      const int64_t clearance = level - g;
      // Smoke goes in before the feature's doubling: from 0, smoke level 1 and a band of 50 give 2
      // * 128 + 50 = 306, and this step's weather is added after that, undoubled.
      total += CellSmokeLevel(word) * smokeWeight;
      if (elements) {
        const int32_t* element = elements[CellTerrainType(word)].words;
        if (element[kElementHeight] >= clearance) {
          if (element[kElementFlags] & kElementBlocksSight) {
            blocked = true;
          } else {
            // Bands from the data may be negative: the total is kept in range.
            total = std::max<int64_t>(
                2 * total + BandValue(element, static_cast<int32_t>(std::min<int64_t>(clearance, 1000))), INT32_MIN);
          }
        }
      }
    }
    if (!blocked) {
      total += WeatherObscuration;
      if (rules.thresholds) {
        // One step can pass several thresholds. This comes before the limit test, so a threshold
        // equal to the limit is still recorded at the step that blocks.
        while (nextThreshold < 3 && total >= rules.thresholds[nextThreshold]) {
          result.threshold_distance[nextThreshold] = static_cast<float>(std::abs(index / side - x0));
          ++nextThreshold;
        }
      }
      blocked = total >= rules.limit;
    }
    if (blocked) {
      result.clear = false;
      result.total = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
      result.stop_x = index / side;
      result.stop_z = index % side;
      result.blocked_distance = CellDistance(result.stop_x - x0, result.stop_z - z0);
      return result;
    }
    index += setup.majorStep;
    error -= setup.minorSpan;
    const int32_t wrap = error >> 31;  // all ones when the minor axis moves on
    index += setup.minorStep & wrap;
    error += n & wrap;
    line += setup.rise;
  }
  result.total = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
  result.stop_x = index / side;
  result.stop_z = index % side;
  return result;
}

}  // namespace

LineWalk WalkLine(const TerrainCellGrid& grid, const RwV3d& from, const RwV3d& to, bool withSmoke, int32_t limit,
                  const int32_t* thresholds) {
  if (grid.width <= 0) return LineWalk{};
  const RwV3d& origin = GridFrame.origin;
  const int32_t x0 = AxisCell(from.x, origin.x, grid.width);
  const int32_t z0 = AxisCell(from.z, origin.z, grid.height);
  const int32_t x1 = AxisCell(to.x, origin.x, grid.width);
  const int32_t z1 = AxisCell(to.z, origin.z, grid.height);
  const int32_t h0 = Eighths(from.y);
  const int32_t h1 = Eighths(to.y);
  if (!thresholds && std::max(std::abs(x1 - x0), std::abs(z1 - z0)) < kFastWalkSteps) {
    return withSmoke ? FastWalk<true, true>(grid, x0, z0, h0, x1, z1, h1, WeatherObscuration, limit)
                     : FastWalk<false, true>(grid, x0, z0, h0, x1, z1, h1, WeatherObscuration, limit);
  }
  WalkRules rules;
  rules.smoke = withSmoke;
  rules.limit = limit;
  rules.thresholds = thresholds;
  return Walk(grid, x0, z0, h0, x1, z1, h1, rules);
}

LineWalk WalkCellsQuickly(const TerrainCellGrid& grid, int32_t x0, int32_t z0, int32_t h0, int32_t x1, int32_t z1,
                          int32_t h1, int32_t weather) {
  // The walk reads cell words without a bounds check; with both ends inside, every cell between
  // them is inside too.
  if (!grid.Contains(x0, z0) || !grid.Contains(x1, z1)) return LineWalk{};
  if (std::max(std::abs(x1 - x0), std::abs(z1 - z0)) >= kFastWalkSteps) {
    const int32_t saved = WeatherObscuration;
    // Walk reads the weather from the global, so the given value stands there for this one call
    // and the battle's own is put back after it.
    WeatherObscuration = weather;
    const LineWalk walk = WalkCells(grid, x0, z0, h0, x1, z1, h1);
    WeatherObscuration = saved;
    return walk;
  }
  return FastWalk<false, false>(grid, x0, z0, h0, x1, z1, h1, weather, kLineBlockingTotal);
}

LineWalk WalkCells(const TerrainCellGrid& grid, int32_t x0, int32_t z0, int32_t h0, int32_t x1, int32_t z1,
                   int32_t h1) {
  if (!grid.Contains(x0, z0) || !grid.Contains(x1, z1)) return LineWalk{};
  WalkRules rules;
  rules.smoke = false;
  return Walk(grid, x0, z0, h0, x1, z1, h1, rules);
}

bool LineOfSight(const RwV3d& from, const RwV3d& to, int32_t fromStance, int32_t toStance, int32_t t1, int32_t t2,
                 int32_t t3, int32_t t4, float* d1, float* d2, float* d3, float* d4) {
  float* outs[4] = {d1, d2, d3, d4};
  for (float* d : outs) {
    if (d) *d = 0.0f;
  }
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || grid->width <= 0) return true;
  const scenario* battle = GetCurrentScenario();
  const auto eye = [battle](int32_t stance) {
    // Without a battle, or with a stance outside 0 to 3, the point is used at its given height.
    return battle && stance >= 0 && stance < 4 ? battle->soldier_factors[stance] : 0.0f;
  };
  const RwV3d a{from.x, from.y + eye(fromStance), from.z};
  const RwV3d b{to.x, to.y + eye(toStance), to.z};
  const int32_t thresholds[3] = {t1, t2, t3};
  const LineWalk walk = WalkLine(*grid, a, b, true, t4, thresholds);
  for (int32_t i = 0; i < 3; ++i) {
    if (outs[i]) *outs[i] = walk.threshold_distance[i];
  }
  if (walk.clear) return true;
  if (d4) *d4 = walk.blocked_distance;
  return false;
}
