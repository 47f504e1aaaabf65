/*
 * Passes registration on to each serialisable battle class in turn and keeps no state itself.
 */
#include "battle/BattleClasses.h"

#include "battle/SelectList.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"

void RegisterBattleClasses() {
  scenario::RegisterClass();
  soldier::RegisterClass();
  full_group::RegisterClass();
  TQ_AI::SelectList::RegisterClass();
}
