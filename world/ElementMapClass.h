#pragma once
// The world's element grid: one cell per 2.5-unit square of the map, whose
// first byte is the terrain element type there, and the world position of
// the grid's origin.
#include <cstdint>

class ElementMapClass {
 public:
  int32_t width = 0;  // cells per row (along x)
  int32_t depth = 0;  // rows (along z)
  // The grid's origin, kept bit for bit as the world file holds it.
  float origin[3] = {0.0f, 0.0f, 0.0f};
};
