#pragma once
// The terrain: a grid of square land tiles of 180 x 180 world units and the
// height field that answers the ground height everywhere on it.
#include <cstdint>

class HeightFieldClass;

class LandSystemClass {
 public:
  static constexpr float kTileSize = 180.0f;  // world units per land tile

  // The height field, null while no world is loaded.
  HeightFieldClass* GetHeightField();

  int32_t tilesX = 0;  // 0 while nothing is loaded
  int32_t tilesZ = 0;
};
