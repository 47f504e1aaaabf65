#pragma once
// Putting a unit on the ground: as PlaceOnGround, raised on building ground.
// It lives with the battle records because it reads the battle's terrain
// cell grid and the element table.
#include <cstdint>

#include "platform/kit/Math.h"

// As PlaceOnGround, raised by 0.36 on cells whose terrain type has flag bit 3
// (building ground). A point off the battle's terrain cell grid, or with no
// grid at all, has no terrain type and is placed as PlaceOnGround does.
void PlaceUnitOnGround(RwV3d* position);

// How far a unit stands above the ground on a terrain type: 0.36 on types
// whose element record has flag bit 3, else 0 (also before the element table
// exists).
float UnitLiftForTerrainType(int32_t terrainType);
