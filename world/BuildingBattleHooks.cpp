#include "world/BuildingBattleHooks.h"

namespace {

BuildingBattleHooks g_hooks;

}  // namespace

void SetBuildingBattleHooks(const BuildingBattleHooks& hooks) { g_hooks = hooks; }
const BuildingBattleHooks& GetBuildingBattleHooks() { return g_hooks; }
