#include "tools/demodata/DemoSkirmishCampaign.h"

#include <string>

#include "tools/demodata/DemoBattle.h"
#include "tools/demodata/DemoWorld.h"

namespace demodata {

namespace {

// The patrols start either side of the village: the Americans on the wheat
// field, the German squad between the village and the farm.
const DemoBattleStory kSkirmish{
    1,
    "the village",
    {{"Two of your squads on patrol on the wheat field have found a German squad holding the ground between the "
      "village and the walled farm beyond it. Go through the village and drive it off.",
      "the German squad is driven off and the village is ours", "the German squad holds its ground beyond the village"},
     {"Your squad holds the ground between the village and the walled farm. Two American squads on patrol are "
      "coming through the village from the wheat field beyond it: stop them there.",
      "the American patrol is beaten off at the village", "the American patrol has driven us off"}}};

}  // namespace

DemoBattleFileData DemoSkirmishBattle() {
  DemoBattleFileData battle =
      DemoBattleOn(kDemoSkirmishBattleFile, "Demo Skirmish", kDemoWorldGamePath, &DemoBattleForce);
  for (int32_t side = 0; side < 2; ++side) {
    // The side's rifle squads: two Allied, one German.
    battle.groups[side] = {{DemoRifleSquadId(side, 1), 1}};
    if (side == 0) battle.groups[side].push_back({DemoRifleSquadId(side, 2), 1});
    battle.reserves[side] = {{DemoReserveGroup(side, battle.groups[side]), 1}};
    // The patrols meet by the village, not from the demo battles' distant
    // zones: the skirmish is over in a minute or two.
    battle.control[side] = DemoDeploymentSquares(side, DemoSkirmishZones());
  }
  TellDemoStory(battle, kSkirmish);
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
