#pragma once
// One land tile: a square of 180 x 180 world units of the terrain, held as a
// triangle mesh in three levels of detail (only level 0 is drawn and tested),
// with its land texture entry and its bounding sphere. Owned by the land
// system, stored row by row.
#include <cstdint>

#include "world/TileTriangleGrid.h"

class LandSystemClass;

// The vertex the terrain draws (flexible format XYZ | NORMAL | TEX3, 48 bytes):
// position, normal, texture coordinates across the tile, detail coordinates
// (ten repeats per tile) and an unused third pair.
struct LandVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
  float detailU, detailV;
  float unusedU, unusedV;
};
static_assert(sizeof(LandVertex) == 48, "terrain vertices are 48 bytes");

struct LandTileLevel {
  static constexpr int32_t kMaxVertices = 361;  // a 19 x 19 grid
  static constexpr int32_t kMaxIndices = 1944;  // 18 x 18 x 2 triangles

  LandVertex vertices[kMaxVertices];
  uint16_t indices[kMaxIndices];
  int32_t vertexCount;
  int32_t indexCount;
};

struct LandTile {
  static constexpr int32_t kLevels = 3;
  static constexpr float kSize = 180.0f;

  LandSystemClass* owner;
  int32_t column;  // the tile covers x from 180 column to 180 column + 180
  int32_t row;     // and z likewise
  float keptA[3];  // from the file, not used
  float keptB[3];
  LandTileLevel levels[kLevels];
  int32_t textureEntry;  // land texture store entry, -1 for none
  bool visible;          // the last visibility test; true once loaded
  int32_t currentLevel;  // always 0
  float centre[3];       // bounding sphere
  float radius;
  // Level 0's triangles by their place on the ground, for segment queries.
  TileTriangleGrid triangles;
};
