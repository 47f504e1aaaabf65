#pragma once
// Ground distances of the battle are Chebyshev distances: the larger of the
// x and z differences; the height is ignored. The whole-unit form between
// two points is core's ChebyshevDistance (core/Geometry.h).
#include <cstdint>

#include "platform/kit/Math.h"

// The larger of |ax - bx| and |az - bz|, the z difference truncated toward
// zero to a whole number before its absolute value is taken (the x
// difference is not).
float ChebyshevDistanceF(const RwV3d& a, const RwV3d& b);
// The larger of |x1 - x2| and |z1 - z2|.
int32_t ChebyshevDistanceXZ(int32_t x1, int32_t z1, int32_t x2, int32_t z2);
