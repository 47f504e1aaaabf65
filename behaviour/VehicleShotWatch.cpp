/*
 * Holds one program-wide callback pointer: setting another replaces it, and null unsets it.
 */
#include "behaviour/VehicleShotWatch.h"

namespace {
VehicleShotWatch g_vehicleShotWatch = nullptr;
}  // namespace

void SetVehicleShotWatch(VehicleShotWatch watch) { g_vehicleShotWatch = watch; }
VehicleShotWatch GetVehicleShotWatch() { return g_vehicleShotWatch; }
