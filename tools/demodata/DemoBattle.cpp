#include "tools/demodata/DemoBattle.h"

namespace demodata {

namespace {

// Group ids of the demo database (GameDatabase.cpp).
constexpr int32_t kUsTankSection = 1003;
constexpr int32_t kUsAntitankGun = 1004;
constexpr int32_t kUsMachineGunTeam = 1008;
constexpr int32_t kGeMachineGunSquad = 12002;
constexpr int32_t kGePanzerSection = 12003;
constexpr int32_t kGeAntitankGun = 12004;
constexpr int32_t kGeMortarSection = 12006;

// The first `count` squads of the side, one of each number.
std::vector<DemoForceEntry> Squads(int32_t side, int32_t count) {
  std::vector<DemoForceEntry> squads;
  for (int32_t n = 1; n <= count; ++n) squads.push_back({DemoRifleSquadId(side, n), 1});
  return squads;
}

std::vector<DemoForceEntry> Plus(std::vector<DemoForceEntry> force, const std::vector<DemoForceEntry>& more) {
  force.insert(force.end(), more.begin(), more.end());
  return force;
}

}  // namespace

std::vector<DemoDeploymentZone> DemoDeploymentZones() {
  return {
      {0, 170.0f, 95.0f, 310.0f, 135.0f},
      {1, 170.0f, 565.0f, 310.0f, 605.0f},
  };
}

std::vector<DemoDeploymentZone> DemoSkirmishZones() {
  return {
      {0, 170.0f, 255.0f, 310.0f, 295.0f},
      {1, 170.0f, 395.0f, 310.0f, 435.0f},
  };
}

std::vector<DemoForceEntry> DemoBattleForce(int32_t side) {
  if (side == 0) return Plus(Squads(0, 2), {{kUsTankSection, 1}, {kUsAntitankGun, 1}, {kUsMachineGunTeam, 1}});
  return Plus(Squads(1, 2), {{kGePanzerSection, 1}, {kGeAntitankGun, 1}, {kGeMachineGunSquad, 1}});
}

// Twenty groups a side, the most a battle hands a player: side 0 15 x 8 +
// 3 x 7 + 4 + 4 = 149 soldiers, side 1 17 x 7 + 3 x 4 = 131 (a tank's or
// gun's representative counts).
std::vector<DemoForceEntry> DemoFullBattleForce(int32_t side) {
  if (side == 0) {
    return Plus(Squads(0, 15), {{DemoWeaponsSquadId(1), 1},
                                {DemoWeaponsSquadId(2), 1},
                                {DemoWeaponsSquadId(3), 1},
                                {kUsTankSection, 1},
                                {kUsAntitankGun, 1}});
  }
  return Plus(Squads(1, 17), {{kGeMortarSection, 1}, {kGePanzerSection, 1}, {kGeAntitankGun, 1}});
}

int32_t DemoReserveGroup(int32_t side, const std::vector<DemoForceEntry>& force) {
  int32_t fielded = 0;
  for (int32_t n = 1; n <= (side == 0 ? kDemoRifleSquads : kDemoGrenadierSquads); ++n) {
    for (const DemoForceEntry& entry : force) {
      if (entry.groupType == DemoRifleSquadId(side, n)) fielded = n;
    }
  }
  return DemoRifleSquadId(side, fielded + 1);
}

}  // namespace demodata
