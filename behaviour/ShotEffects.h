#pragma once
// The effects a shot or a landing round starts, and the model points they
// start from: tracers, muzzle flashes, thrown grenades, explosions, smoke and
// fire, building damage, and the weapon and mount points of the models. The
// effect controllers and the unit models of the visuals own them; fire
// control and the rounds in flight reach them through these calls.
#include <cstdint>

#include "platform/kit/Math.h"

class soldier;
struct vehicle;
struct weapon_instance;

namespace shot_effects {

// A tracer from the muzzle to the aim point, kicking up dirt where it lands.
void AddTracer(const RwV3d& from, const RwV3d& to, float speed, int32_t weaponClass, weapon_instance* weapon,
               bool kicksUpDirt);
// A placed muzzle flash at mount position `position` of the vehicle (its
// gun frame for the main weapon), of the weapon's flash size, lasting one
// short period.
void AddMuzzleFlash(const vehicle& record, int32_t position, bool mainWeapon, float size);
// A hand grenade thrown by a soldier of `side` from `from` to `to` over an
// arc `apex` high, spinning; its flight time in seconds.
float ThrowGrenade(int32_t side, float apex, const RwV3d& from, const RwV3d& to);
// An explosion of the weapon's round at the point.
void AddExplosion(int32_t weapon, const RwV3d& at, float size, int32_t kind, float heading, bool crater,
                  float secondsPerFrame);
// A smoke or fire emitter; its slot.
int32_t AddSmoke(int32_t n, const RwV3d& at, float lifetime, int32_t total, float startSize, float endSize,
                 int32_t type);
// Damage to the nearest building holding the point; its index, -1 none.
int32_t DamageNearestBuilding(const RwV3d& point, float radius, int32_t amount);
// The building on the map tile under the point, -1 none, and whether its
// entrance is open.
int32_t FindBuildingAtPoint(const RwV3d& point);
bool BuildingEntryOpen(int32_t building);
// Where a soldier's shot leaves its weapon: the weapon frame of its model,
// else 1.0 above its position.
RwV3d SoldierMuzzlePoint(const soldier& shooter);
// Where a mount position's shot leaves the vehicle model.
RwV3d MountMuzzlePoint(const vehicle& record, int32_t position);

}  // namespace shot_effects
