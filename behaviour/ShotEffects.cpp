#include "behaviour/ShotEffects.h"

#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "platform/kit/Atomic.h"
#include "platform/kit/Frame.h"
#include "visuals/GrenadeExplosionController.h"
#include "visuals/MuzzleFlashController.h"
#include "visuals/ProjectileController.h"
#include "visuals/SmokeController.h"
#include "visuals/TracerControllerClass.h"
#include "world/Buildings.h"
#include "world/EnvironmentSystem.h"

namespace shot_effects {

namespace {

// The pause between repeats a fired flash is given; a placed flash ends
// after its two frames anyway.
constexpr float kFlashPeriod = 0.0125f;
// A thrown grenade tumbles at 50 degrees a second about -z and 80 about the
// vertical.
constexpr float kGrenadeSpinZ = 0.8726646f;
constexpr float kGrenadeSpinY = 1.3962635f;

// Where a shot leaves a vehicle that shows no frame for it.
constexpr float kVehicleMuzzleRise = 1.5f;
constexpr float kSoldierMuzzleRise = 1.0f;

}  // namespace

void AddTracer(const RwV3d& from, const RwV3d& to, float speed, int32_t weaponClass, weapon_instance* weapon,
               bool kicksUpDirt) {
  if (EnvLib_Tracers) EnvLib_Tracers->AddTracer(from, to, speed, weaponClass, weapon, kicksUpDirt);
}

void AddMuzzleFlash(const vehicle& record, int32_t position, bool mainWeapon, float size) {
  MuzzleFlashController* flashes = EnvLib_MuzzleFlashes;
  if (!flashes || position < 0 || position >= kVehiclePositions) return;
  int32_t slot = -1;
  if (mainWeapon) {
    // The main gun flashes at its barrel's frame, the barrel's length ahead.
    const VehicleModelLinks& links = record.model_links;
    RwFrame* gun = links.gun_part ? RpAtomicGetFrame(links.gun_part) : nullptr;
    slot = flashes->AddFlash(gun, links.gun_length, size, true);
  } else {
    const MountPosition& mount = record.mount_positions[position];
    slot = flashes->AddFlashAt(mount.frame, &mount, true, size);
  }
  if (slot < 0) return;
  MuzzleFlashController::Flash& flash = flashes->Record(slot);
  flash.period = kFlashPeriod;
  flash.on = true;
}

float ThrowGrenade(int32_t side, float apex, const RwV3d& from, const RwV3d& to) {
  if (!EnvLib_Projectiles) return ProjectileController::FlightTime(apex, from.y, to.y);
  ProjectileController::Grenade* g =
      EnvLib_Projectiles->ThrowGrenade(side, apex, from.x, from.y, from.z, to.x, to.y, to.z);
  g->spin_rate[0] = kGrenadeSpinZ;
  g->spin_rate[1] = kGrenadeSpinY;
  return g->flight_time;
}

void AddExplosion(int32_t weapon, const RwV3d& at, float size, int32_t kind, float heading, bool crater,
                  float secondsPerFrame) {
  if (EnvLib_GrenadeExplosions)
    EnvLib_GrenadeExplosions->AddExplosion(weapon, at.x, at.y, at.z, size, kind, heading, crater, secondsPerFrame);
}

int32_t AddSmoke(int32_t n, const RwV3d& at, float lifetime, int32_t total, float startSize, float endSize,
                 int32_t type) {
  if (!EnvLib_Smokes) return -1;
  return EnvLib_Smokes->AddSmoke(n, at.x, at.y, at.z, lifetime, total, startSize, endSize, type);
}

// The blast's strength is the damage the nearest building takes; a blast
// sets nothing on fire (burning buildings come from fire's smoke).
int32_t DamageNearestBuilding(const RwV3d& point, float /*radius*/, int32_t amount) {
  return ::DamageNearestBuilding(point, static_cast<float>(amount), 0);
}

int32_t FindBuildingAtPoint(const RwV3d& point) { return ::FindBuildingAtPoint(point); }

// A building keeps no entry flag of its own: every entrance is open.
bool BuildingEntryOpen(int32_t) { return true; }

RwV3d SoldierMuzzlePoint(const soldier& shooter) {
  if (const RwMatrix* bone = shooter.anim.weapon_bone) return bone->pos;
  return RwV3d{shooter.position.x, shooter.position.y + kSoldierMuzzleRise, shooter.position.z};
}

RwV3d MountMuzzlePoint(const vehicle& record, int32_t position) {
  if (position >= 0 && position < kVehiclePositions && record.mount_positions[position].frame) {
    if (const RwMatrix* m = RwFrameGetLTM(record.mount_positions[position].frame)) return m->pos;
  }
  return RwV3d{record.position.x, record.position.y + kVehicleMuzzleRise, record.position.z};
}

}  // namespace shot_effects
