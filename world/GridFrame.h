#pragma once
// GridFrame: the battle world's extents and the world-to-cell transform;
// terrain cells are 2.5 world units from the element grid's origin. The
// battle start fills it once the world is loaded (SetCameraBoundsFromLand);
// it keeps the values of the last battle start until the next one.
#include <cstdint>

#include "platform/kit/Math.h"

struct GridFrameRecord {
  static constexpr float kTileSize = 180.0f;  // world units per land tile
  static constexpr float kCellSize = 2.5f;    // world units per terrain cell
  static constexpr float kInverseCellSize = 0.4f;
  static constexpr int32_t kHeightLevels = 80;  // the terrain cell grid's fixed height levels
  static constexpr float kMargin = 4.0f;

  float extentX = 0;
  float extentZ = 0;
  float innerExtentX = 0;
  float innerExtentZ = 0;
  RwV3d cellMin{0, 0, 0};
  RwV3d cellMax{0, 0, 0};
  RwV3d margin{0, 0, 0};
  float cellSize = 0;
  float inverseCellSize = 0;
  RwV3d origin{0, 0, 0};

  // Fills every field from the land's tile counts, the element grid's width
  // and depth in cells, and the world origin.
  void SetBounds(int32_t tilesX, int32_t tilesZ, int32_t elementWidth, int32_t elementDepth, const RwV3d& worldOrigin);
  // From the loaded world (GameLandSystem, GameElementMap); does nothing
  // while no world exists.
  void SetCameraBoundsFromLand();
  // p = (p - origin) x inverse cell size, on each axis.
  RwV3d WorldToGrid(const RwV3d& p) const;
  // p = p x cell size + origin, on each axis.
  RwV3d GridToWorld(const RwV3d& p) const;
};
extern GridFrameRecord GridFrame;
