#include "tools/demodata/DemoSkirmishCampaign.h"

#include <string>

#include "tools/demodata/DemoBattle.h"
#include "tools/demodata/DemoWorld.h"

namespace demodata {

DemoBattleFileData DemoSkirmishBattle() {
  DemoBattleFileData battle =
      DemoBattleOn(kDemoSkirmishBattleFile, "Demo Skirmish", kDemoWorldGamePath, &DemoBattleForce);
  for (int32_t side = 0; side < 2; ++side) {
    // The side's rifle squads: two Allied, one German.
    battle.groups[side] = {{DemoRifleSquadId(side, 1), 1}};
    if (side == 0) battle.groups[side].push_back({DemoRifleSquadId(side, 2), 1});
    battle.reserves[side] = {{DemoReserveGroup(side, battle.groups[side]), 1}};
    battle.briefings[side] = "A patrol meets the enemy across the fields south of the village: drive it off.";
    // The patrols meet by the village, not from the demo battles' distant
    // zones: the skirmish is over in a minute or two.
    battle.control[side] = DemoDeploymentSquares(side, DemoSkirmishZones());
  }
  return battle;
}

DemoOperationData DemoSkirmishOperation() {
  DemoOperationData operation;
  operation.path = kDemoSkirmishOperationFile;
  // A victory leads on to the small battle; any other outcome ends it.
  operation.entries = {
      {kDemoSkirmishBattleFile, {1, 1, -1, -1, -1}},
      {kDemoSmallBattleFile, {-1, -1, -1, -1, -1}},
  };
  return operation;
}

bool WriteDemoSkirmishCampaign(const InstallDir& dir) {
  const DemoBattleFileData battle = DemoSkirmishBattle();
  const DemoOperationData operation = DemoSkirmishOperation();
  bool ok = dir.WriteText(InstallRelativePath(battle.path.c_str()), BattleFileText(battle));
  ok = dir.WriteText(InstallRelativePath(operation.path.c_str()), OperationFileText(operation)) && ok;
  ok = dir.WriteText(InstallRelativePath(kDemoSkirmishCampaignFile), CampaignFileText({operation.path})) && ok;
  return ok;
}

}  // namespace demodata
