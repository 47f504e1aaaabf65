#include "battle/InitialStances.h"

#include "battle/scenario.h"
#include "core/AppBattleState.h"

namespace {

// The stance SetInitialStances deals next; lives for the whole run.
int32_t g_initialStance = 1;

}  // namespace

int32_t NextInitialStance() {
  const int32_t stance = g_initialStance;
  if (App_RevealAll) g_initialStance = (g_initialStance + 1) % 3;
  return stance;
}

void ResetInitialStances() { g_initialStance = 1; }

bool SetInitialStances() {
  // Stand-in until the soldier records are built: each soldier with crew
  // role 0 is to get NextInitialStance() and play animation 208.
  if (scenario* battle = GetCurrentScenario()) battle->place_teams();
  return true;
}
