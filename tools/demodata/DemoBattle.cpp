#include "tools/demodata/DemoBattle.h"

namespace demodata {

namespace {

// Group ids of the demo database (GameDatabase.cpp).
constexpr int32_t kUsRifleSquad = 1001;
constexpr int32_t kUsWeaponsSquad = 1002;
constexpr int32_t kUsTankSection = 1003;
constexpr int32_t kUsAntitankGun = 1004;
constexpr int32_t kUsMachineGunTeam = 1008;
constexpr int32_t kGeGrenadierSquad = 12001;
constexpr int32_t kGeMachineGunSquad = 12002;
constexpr int32_t kGePanzerSection = 12003;
constexpr int32_t kGeAntitankGun = 12004;
constexpr int32_t kGeMortarSection = 12006;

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
  if (side == 0) return {{kUsRifleSquad, 2}, {kUsTankSection, 1}, {kUsAntitankGun, 1}, {kUsMachineGunTeam, 1}};
  return {{kGeGrenadierSquad, 2}, {kGePanzerSection, 1}, {kGeAntitankGun, 1}, {kGeMachineGunSquad, 1}};
}

// Twenty groups a side, the most a battle hands a player: side 0 15 x 8 +
// 3 x 7 + 4 + 4 = 149 soldiers, side 1 17 x 7 + 3 x 4 = 131 (a tank's or
// gun's representative counts).
std::vector<DemoForceEntry> DemoFullBattleForce(int32_t side) {
  if (side == 0) return {{kUsRifleSquad, 15}, {kUsWeaponsSquad, 3}, {kUsTankSection, 1}, {kUsAntitankGun, 1}};
  return {{kGeGrenadierSquad, 17}, {kGeMortarSection, 1}, {kGePanzerSection, 1}, {kGeAntitankGun, 1}};
}

}  // namespace demodata
