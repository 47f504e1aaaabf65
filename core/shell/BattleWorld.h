#pragma once
// The battle world: LoadBattleWorld reads a world file into the environment,
// keeps game-side copies of the environment's handles and creates the
// per-world objects (order markers, soldier marks, order entry);
// UnloadBattleWorld undoes all of it. GridFrame holds the loaded world's
// extent and the world-to-cell transform; PlaceOnGround and PlaceUnitOnGround
// put a point on the terrain.
#include <cstdint>

#include "core/String.h"
#include "platform/kit/Math.h"

// The world file path of the loaded world without its extension; the world's
// companion files are named after it.
extern String App_WorldName;

void LoadBattleWorld(const char* path);
// The environment's unload result (always true). Safe to call twice.
bool UnloadBattleWorld();

// GridFrame: the battle world's extents and the world-to-cell transform;
// terrain cells are 2.5 world units from the element grid's origin. Keeps the
// values of the last battle start until the next one.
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
  // From the loaded world; does nothing while no world exists.
  void SetCameraBoundsFromLand();
  // p = (p - origin) x inverse cell size, on each axis.
  RwV3d WorldToGrid(const RwV3d& p) const;
  // p = p x cell size + origin, on each axis.
  RwV3d GridToWorld(const RwV3d& p) const;
};
extern GridFrameRecord GridFrame;

// y becomes the terrain height at (x, z) when the land has a height field;
// otherwise y stays.
void PlaceOnGround(RwV3d* position);
// As PlaceOnGround, raised by 0.36 on cells whose terrain type has flag bit 3
// (building ground). A point off the battle's terrain cell grid, or with no
// grid at all, has no terrain type and is placed as PlaceOnGround does.
void PlaceUnitOnGround(RwV3d* position);

// How far a unit stands above the ground on a terrain type: 0.36 on types
// whose element record has flag bit 3, else 0 (also before the element table
// exists).
float UnitLiftForTerrainType(int32_t terrainType);
