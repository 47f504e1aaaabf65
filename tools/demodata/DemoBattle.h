#pragma once
// The demo battle on the demo world: where each side may deploy, the
// squares of ground worth holding, and the forces each side brings. The
// battle files name these; the program's battle run and its benchmark read
// them from here.
#include <cstdint>
#include <vector>

namespace demodata {

// A side's deployment zone: a rectangle of world units (x0..x1 by z0..z1).
// Side 0 deploys in the fields far south of the village, side 1 beyond the
// farm on the western hill's far slope; the stream's marsh lies east of
// both. The zones lie some 430 units apart, out of reach of every direct-fire
// weapon but the guns, so the first shots fall only once a side has moved.
struct DemoDeploymentZone {
  int32_t side;
  float x0, z0, x1, z1;
};
std::vector<DemoDeploymentZone> DemoDeploymentZones();
// The skirmish's zones: two patrols that meet across the road by the
// village, within rifle range of each other from the start.
std::vector<DemoDeploymentZone> DemoSkirmishZones();

// The rifle squads (side 0) and grenadier squads (side 1) are one group type
// for each squad number, so that no two squads of a battle share a name:
// enough for the full battle's squads and one more for its reserve. The
// first squad keeps the side's first group id (1001, 12001), the others
// follow from 1022 and 12022.
inline constexpr int32_t kDemoRifleSquads = 16;
inline constexpr int32_t kDemoGrenadierSquads = 18;
constexpr int32_t DemoRifleSquadId(int32_t side, int32_t number) {
  const int32_t first = side == 0 ? 1001 : 12001;
  return number == 1 ? first : first + 19 + number;
}
// The weapons squads of side 0 likewise, the first 1002, the others from
// 1041.
inline constexpr int32_t kDemoWeaponsSquads = 3;
constexpr int32_t DemoWeaponsSquadId(int32_t number) { return number == 1 ? 1002 : 1039 + number; }

// A group type a side brings, and how many of it.
struct DemoForceEntry {
  int32_t groupType;
  int32_t count;
};
// The small battle the tests play: for each side two infantry squads (the
// 1st and 2nd), a tank, an anti-tank gun and a machine-gun team.
std::vector<DemoForceEntry> DemoBattleForce(int32_t side);
// The full battle of the benchmark: 280 soldiers, the unit table's limit,
// in 20 groups a side (the most a battle hands a player): rifle squads,
// mortars, a tank and an anti-tank gun.
std::vector<DemoForceEntry> DemoFullBattleForce(int32_t side);
// The group a battle with `force` offers the side in reserve: the squad
// numbered after the last one the force fields.
int32_t DemoReserveGroup(int32_t side, const std::vector<DemoForceEntry>& force);

}  // namespace demodata
