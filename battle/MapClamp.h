#pragma once
// Points the group logic computes are kept inside the battle map and put on
// the ground: taken into cell space (GridFrame), each cell coordinate
// clamped into the terrain cell grid, brought back to world space, and y set
// to the land's height there. Without a terrain cell grid the point keeps
// its x and z.
#include "platform/kit/Math.h"

void ClampPointIntoMap(RwV3d& point);
// The same without the height change.
void ClampPointIntoMapFlat(RwV3d& point);
