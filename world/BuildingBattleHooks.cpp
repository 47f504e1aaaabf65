/*
 * Holds the current hook set by value; until one is set, the do-nothing defaults answer.
 */
#include "world/BuildingBattleHooks.h"

namespace {

BuildingBattleHooks g_buildingBattleHooks;

}  // namespace

void SetBuildingBattleHooks(const BuildingBattleHooks& hooks) { g_buildingBattleHooks = hooks; }
const BuildingBattleHooks& GetBuildingBattleHooks() { return g_buildingBattleHooks; }
