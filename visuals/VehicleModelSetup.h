#pragma once
// Reads the tags the modellers put in a vehicle's model (user-data texts of
// its atomics' frames and of the frames below its root) into the vehicle
// record: crew figures, turret, gun and special parts, mount frames matched
// to the mounts' weapons by weapon id, marker frames, and the working mount
// records with their angle limits. Tags are outside input: unknown codes are
// ignored, a missing number leaves its value 0, and the lists stop at their
// capacity.
#include <cstdint>

struct RpClump;

// After a vehicle's representative loaded its model. Nothing for a vehicle
// index outside the table; a null clump (no model could be loaded) leaves
// the vehicle with no parts, frames or figures. Draws one number from the
// kit's generator per crew figure, in model order.
void VehicleModelSetup(int32_t vehicleIndex, RpClump* clump);
