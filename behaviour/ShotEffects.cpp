#include "behaviour/ShotEffects.h"

#include <cmath>

#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "world/Buildings.h"

namespace shot_effects {

// Stand-in until the tracers are built with the unit visuals: none is shown.
void AddTracer(const RwV3d&, const RwV3d&, float, int32_t, weapon_instance*, bool) {}

// Stand-in until the muzzle flashes are built with the unit visuals: none is
// shown.
void AddMuzzleFlash(const vehicle&, int32_t, bool, float) {}

// Stand-in until thrown grenades are built with the unit visuals: the
// flight time of an arc `apex` high (up and down again under gravity).
float ThrowGrenade(int32_t, float apex, const RwV3d&, const RwV3d&) {
  return apex > 0.0f ? 2.0f * std::sqrt(2.0f * apex / 9.8f) : 0.0f;
}

// Stand-in until the explosions are built with the unit visuals: none is
// shown.
void AddExplosion(int32_t, const RwV3d&, float, int32_t, float, bool, float) {}

// Stand-in until smoke and fire are built with the unit visuals: no emitter
// starts.
int32_t AddSmoke(int32_t, const RwV3d&, float, int32_t, float, float, int32_t) { return 0; }

// The blast's strength is the damage the nearest building takes; a blast
// sets nothing on fire (burning buildings come from fire's smoke).
int32_t DamageNearestBuilding(const RwV3d& point, float /*radius*/, int32_t amount) {
  return ::DamageNearestBuilding(point, static_cast<float>(amount), 0);
}

int32_t FindBuildingAtPoint(const RwV3d& point) { return ::FindBuildingAtPoint(point); }

// A building keeps no entry flag of its own: every entrance is open.
bool BuildingEntryOpen(int32_t) { return true; }

// Stand-in until the unit models are built with the unit visuals: 1.0
// above the soldier.
RwV3d SoldierMuzzlePoint(const soldier& shooter) {
  return RwV3d{shooter.position.x, shooter.position.y + 1.0f, shooter.position.z};
}

// Stand-in until the vehicle models are built with the unit visuals: 1.5
// above the vehicle.
RwV3d MountMuzzlePoint(const vehicle& record, int32_t) {
  return RwV3d{record.position.x, record.position.y + 1.5f, record.position.z};
}

}  // namespace shot_effects
