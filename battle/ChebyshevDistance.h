#pragma once
// Ground distances of the battle are Chebyshev distances: the larger of the
// x and z differences.
#include "platform/kit/Math.h"

// The larger of |ax - bx| and |az - bz|, the z difference truncated toward
// zero to a whole number before its absolute value is taken (the x
// difference is not); the height is ignored.
float ChebyshevDistanceF(const RwV3d& a, const RwV3d& b);
