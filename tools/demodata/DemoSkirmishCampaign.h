#pragma once
// A short demo campaign whose first battle ends quickly and by its rules:
// "game\battles\Demo Skirmish.btl", two Allied rifle squads against one
// German squad on the demo world, which the Allied side wins within a few
// hundred turns even when it gives no orders; "game\operations\Demo
// Skirmish Operation.opn" leads from a won skirmish on to the small demo
// battle, and "game\campaigns\Demo Skirmish Campaign.cmp" plays that
// operation. A campaign can be played through a won battle, its save and
// the next battle in a short run.
#include "tools/demodata/DemoBattleFiles.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoOperations.h"

namespace demodata {

inline constexpr const char* kDemoSkirmishBattleFile = "game\\battles\\Demo Skirmish.btl";
inline constexpr const char* kDemoSkirmishOperationFile = "game\\operations\\Demo Skirmish Operation.opn";
inline constexpr const char* kDemoSkirmishCampaignFile = "game\\campaigns\\Demo Skirmish Campaign.cmp";

// The skirmish's battle file.
DemoBattleFileData DemoSkirmishBattle();
// The operation: the skirmish, then (after a victory) the small battle.
DemoOperationData DemoSkirmishOperation();

// Writes the battle, the operation and the campaign.
bool WriteDemoSkirmishCampaign(const InstallDir& dir);

}  // namespace demodata
