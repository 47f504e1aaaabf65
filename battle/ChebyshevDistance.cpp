/*
 * Takes the larger axis difference, so a diagonal counts no more than its longer side.
 */
#include "battle/ChebyshevDistance.h"

#include <cmath>
#include <cstdlib>

float ChebyshevDistanceF(const RwV3d& a, const RwV3d& b) {
  float dx = std::fabs(a.x - b.x);
  float dz = std::fabs(std::trunc(a.z - b.z));
  return dx > dz ? dx : dz;
}

int32_t ChebyshevDistanceXZ(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
  // Widened first: -2147483648 and 2147483647 differ by 4294967295, which the return clamps.
  const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x2);
  const int64_t dz = std::llabs(static_cast<int64_t>(z1) - z2);
  const int64_t d = dx > dz ? dx : dz;
  return d > 2147483647 ? 2147483647 : static_cast<int32_t>(d);
}
