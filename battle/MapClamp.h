#pragma once
// Points the group logic computes are kept inside the battle map and put on
// the ground: taken into cell space, each cell coordinate clamped into the
// terrain cell grid, brought back to world space, and y set to the land's
// height there.
#include "platform/kit/Math.h"

void ClampPointIntoMap(RwV3d& point);
