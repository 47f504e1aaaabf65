#include "tools/demodata/DemoBattle.h"

namespace demodata {

namespace {

// Group ids of the demo database (GameDatabase.cpp).
constexpr int32_t kUsRifleSquad = 1001;
constexpr int32_t kUsTankSection = 1003;
constexpr int32_t kUsAntitankGun = 1004;
constexpr int32_t kUsMachineGunTeam = 1008;
constexpr int32_t kGeGrenadierSquad = 12001;
constexpr int32_t kGeMachineGunSquad = 12002;
constexpr int32_t kGePanzerSection = 12003;
constexpr int32_t kGeAntitankGun = 12004;

}  // namespace

std::vector<DemoDeploymentZone> DemoDeploymentZones() {
  return {
      {0, 170.0f, 255.0f, 310.0f, 295.0f},
      {1, 170.0f, 395.0f, 310.0f, 435.0f},
  };
}

std::vector<DemoForceEntry> DemoBattleForce(int32_t side) {
  if (side == 0) return {{kUsRifleSquad, 2}, {kUsTankSection, 1}, {kUsAntitankGun, 1}, {kUsMachineGunTeam, 1}};
  return {{kGeGrenadierSquad, 2}, {kGePanzerSection, 1}, {kGeAntitankGun, 1}, {kGeMachineGunSquad, 1}};
}

// Side 0: 14 x 8 + 4 x 4 + 2 x 4 + 3 x 3 = 145 soldiers; side 1: 15 x 7 +
// 3 x 4 + 2 x 4 + 2 x 5 = 135 (a tank's or gun's representative counts).
std::vector<DemoForceEntry> DemoFullBattleForce(int32_t side) {
  if (side == 0) return {{kUsRifleSquad, 14}, {kUsTankSection, 4}, {kUsAntitankGun, 2}, {kUsMachineGunTeam, 3}};
  return {{kGeGrenadierSquad, 15}, {kGePanzerSection, 3}, {kGeAntitankGun, 2}, {kGeMachineGunSquad, 2}};
}

}  // namespace demodata
