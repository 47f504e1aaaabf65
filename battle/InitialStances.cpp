#include "battle/InitialStances.h"

#include "battle/SessionLinkHooks.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/AppBattleState.h"

namespace {

// The animation every soldier starts a battle with.
constexpr int32_t kInitialStanceAnimation = 208;

// The stance SetInitialStances deals next; lives for the whole run.
int32_t g_initialStance = 1;

}  // namespace

int32_t NextInitialStance() {
  const int32_t stance = g_initialStance;
  if (App_RevealAll && LocalSwitchesReachSimulation()) g_initialStance = (g_initialStance + 1) % 3;
  return stance;
}

void ResetInitialStances() { g_initialStance = 1; }

bool SetInitialStances() {
  scenario* battle = GetCurrentScenario();
  if (!battle) return true;
  for (soldier* s = battle->soldier_list; s; s = s->next_in_battle) {
    if (s->crew_role != 0) continue;
    s->anim.stance = NextInitialStance();
    s->play_animation(kInitialStanceAnimation, -1);
  }
  battle->place_teams();
  return true;
}
