#pragma once
// DangerCell: one cell of the danger map, and one sector of its sector map:
// the side that holds it, and per side 0-3 the current danger (0-1000) and
// the floor the danger never sinks below (0-500).
#include <cstdint>

inline constexpr int32_t kDangerSides = 4;
inline constexpr int32_t kDangerMax = 1000;
inline constexpr int32_t kDangerFloorMax = 500;
// Owner values besides the sides 0-3.
inline constexpr int8_t kDangerOwnerNone = -1;
inline constexpr int8_t kDangerOwnerContested = -2;

struct DangerCell {
  int8_t owner = kDangerOwnerNone;
  int32_t current[kDangerSides] = {0, 0, 0, 0};
  int32_t floor[kDangerSides] = {0, 0, 0, 0};
};
