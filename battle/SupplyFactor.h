#pragma once
// The share (per mille) of its ammunition a side's units take into battle,
// by the side's supply status 0, 1, 2: 1000, 900, 600. A side outside 0-1,
// a status outside 0-2 or no battle take 900.
#include <cstdint>

int32_t SupplyFactorOfSide(int32_t side);
