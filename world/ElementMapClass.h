#pragma once
// The world's element grid: one cell per 2.5 x 2.5 units of ground with its
// terrain element type and the building on it, and the world position of the
// grid's origin, read from the world file's element grid chunk. One instance
// (EnvLib_ElementMap).
#include <cstdint>

#include "world/WorldChunkResult.h"

class WorldFileStream;

class ElementMapClass {
 public:
  // Reads the element grid chunk's body.
  WorldChunkResult ReadGrid(WorldFileStream* stream);

  int32_t width = 0;  // cells per row (along x)
  int32_t depth = 0;  // rows (along z)
  // The grid's origin, kept bit for bit as the world file holds it.
  float origin[3] = {0.0f, 0.0f, 0.0f};
};
