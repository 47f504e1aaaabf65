#pragma once
// The home point of a side: (x, 0, z) from the two values the players
// manager keeps for the first player of that side; (0, 0, 0) when the side
// has no player. Used as the direction of that side's rear.
#include <cstdint>

#include "platform/kit/Math.h"

RwV3d GetPlayerHomePoint(int32_t side);
