#pragma once
// Line-of-sight walks over the terrain cells: whether a line between two eye
// points clears the ground and how much it sees through. The walk steps
// cell by cell (Bresenham) from the first point's cell toward the second's,
// carries the line's height in 16.16 fixed point in the cell words' units
// (eighths), and adds up an obscuration total from smoke, the features
// standing in the cells and the weather. All integer arithmetic on the cell
// words and the element table, so both machines of a game agree.
//
// soldier::line_clear and soldier::line_reach (soldier.h) walk for a
// soldier; LineOfSight serves the order markers' fire line.
#include <cstdint>

#include "platform/kit/Math.h"

class TerrainCellGrid;
class soldier;

// Obscuration every step of a line adds: the battle's weather value (the
// WEATHER values of the game settings), chosen at battle load.
extern int32_t WeatherObscuration;

// A total of this or more blocks line_clear and line_reach.
inline constexpr int32_t kLineBlockingTotal = 1000;
// Obscuration of one smoke level in a cell.
inline constexpr int32_t kSmokeObscuration = 128;

// How a walk ended.
struct LineWalk {
  bool clear = true;
  int32_t total = 0;  // the obscuration total (when clear, the whole line's)
  // The cell the walk stopped in (blocked) and the start cell, in cells.
  int32_t stop_x = 0;
  int32_t stop_z = 0;
  int32_t start_x = 0;
  int32_t start_z = 0;
  // LineOfSight's threshold distances (cells along x), and the blocking
  // distance (cells); 0 where not reached.
  float threshold_distance[3] = {0.0f, 0.0f, 0.0f};
  float blocked_distance = 0.0f;
};

// The walk between two points in world units on a grid, with smoke or not,
// stopping at a total of `limit` or more (LineOfSight stops at its fourth
// threshold), and recording where the total first reached thresholds[0..2]
// when given (null: none). Both ends are kept inside the grid.
LineWalk WalkLine(const TerrainCellGrid& grid, const RwV3d& from, const RwV3d& to, bool withSmoke, int32_t limit,
                  const int32_t* thresholds);

// The same walk between cell (x0, z0) at height h0 and cell (x1, z1) at
// height h1 (both in eighths), without smoke, stopping at 1,000, taken step
// by step. Both cells inside the grid (else a clear, empty walk).
LineWalk WalkCells(const TerrainCellGrid& grid, int32_t x0, int32_t z0, int32_t h0, int32_t x1, int32_t z1, int32_t h1);
// WalkCells with the weather given: the same answer, the steps that cannot
// stop the line taken quickly, and no blocked distance (the stop cell
// gives it); the cover-table build's walk.
LineWalk WalkCellsQuickly(const TerrainCellGrid& grid, int32_t x0, int32_t z0, int32_t h0, int32_t x1, int32_t z1,
                          int32_t h1, int32_t weather);

// A soldier's eye height for its stance (its eye heights by stance 0-3),
// and the point its eyes are at.
float EyeHeight(const soldier& s);
RwV3d EyePoint(const soldier& s);

// The battle's weather (0 CLEAR ... 5 SNOW) chooses WeatherObscuration from
// the game settings' WEATHER values; another value leaves it as it is.
void SetBattleWeather(int32_t weather);

// The order markers' fire line: from and to raised by the scenario's eye
// heights of their stances; d1-d3 the distance along x (cells) where the
// total first reached t1-t3 (untouched otherwise, after starting at 0);
// reaching t4, the ground or a blocking feature blocks the line: false and
// d4 the distance (cells) to the blocking cell. True when clear (d4 left 0).
bool LineOfSight(const RwV3d& from, const RwV3d& to, int32_t fromStance, int32_t toStance, int32_t t1, int32_t t2,
                 int32_t t3, int32_t t4, float* d1, float* d2, float* d3, float* d4);
