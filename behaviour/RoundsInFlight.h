#pragma once
// The rounds in flight: every round whose effect is not settled when it is
// fired - a thrown grenade, a shell, a mortar round, a smoke round, a flame
// weapon bursting, an exploding vehicle, support fire. Each waits on one
// list for its flight time; a round that lands hurts the soldiers and
// vehicles around it, may set the ground burning and make shell holes,
// sounds, shows its explosion, damages the nearest building and raises the
// danger map. The blast rules serve support fire and burning ground too.
// Draws come from the run-time generator in a fixed order, so both machines
// land the same rounds the same way.
#include <cstdint>

#include "platform/kit/Math.h"

class soldier;

// One round on its way.
struct round_in_flight {
  RwV3d from{0.0f, 0.0f, 0.0f};
  RwV3d to{0.0f, 0.0f, 0.0f};
  // Fired directly (1) or not (0).
  int32_t direct = 0;
  // Milliseconds until it lands.
  int32_t delay_ms = 0;
  // Weapon_data_base row and ammunition type 0-4.
  int32_t weapon = -1;
  int32_t ammo = 0;
  // The soldier who fired it, -1 none.
  int32_t shooter = -1;
  round_in_flight* next = nullptr;
};

// Weapon rows with a fixed role.
inline constexpr int32_t kHandGrenadeRow = 1;
inline constexpr int32_t kVehicleExplosionRow = 4;

// Appends a round from `from` to `to`; its delay in ms. A hand grenade is
// thrown by the projectile controller (its flight time is the delay); any
// other round flies at its weapon class's speed.
int32_t LaunchRound(int32_t weapon, const RwV3d& from, const RwV3d& to, int32_t ammo, bool direct, int32_t shooter);
// Once per step while the battle has not ended: every round counts down by
// the step, and those whose time ran out land (rounds launched meanwhile are
// counted down in the same pass).
void UpdateRoundsInFlight();
// Frees every round still in flight; when the battle world unloads.
void FreeRoundsInFlight();
// The first round of the list, null when none flies.
const round_in_flight* FirstRoundInFlight();

// The damage a landing round does to the units around the point, then the
// fire and the shell holes it makes.
void ApplyRoundImpact(const RwV3d& point, int32_t shooter, int32_t weapon, int32_t ammo);
// The ground around the point may catch fire.
void IgniteAround(const RwV3d& point, int32_t weapon, int32_t ammo);
// Cells around the point may become shell holes.
void CraterAround(const RwV3d& point, int32_t weapon, int32_t ammo);
// One support-fire round on one unit (null: nobody hit), then its blast.
void ApplyBlastToUnit(int32_t weapon, int32_t ammo, const RwV3d& point, soldier* unit);
// Burning ground: infantry within `radius` of the point die, vehicles
// close enough burn out.
void ApplyFireDamageInRadius(const RwV3d& point, float radius);
