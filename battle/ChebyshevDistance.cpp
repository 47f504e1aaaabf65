#include "battle/ChebyshevDistance.h"

#include <cmath>

float ChebyshevDistanceF(const RwV3d& a, const RwV3d& b) {
  float dx = std::fabs(a.x - b.x);
  float dz = std::fabs(std::trunc(a.z - b.z));
  return dx > dz ? dx : dz;
}
