#pragma once
// Putting a point on the terrain of the loaded world.
#include "platform/kit/Math.h"

// y becomes the terrain height at (x, z) when the land has a height field;
// otherwise y stays.
void PlaceOnGround(RwV3d* position);
