/*
 * Calls each folder's registration function in turn, the core's first, so that one call registers
 * them all.
 */
#include "app/ClassRegistration.h"

#include "battle/BattleClasses.h"
#include "core/ClassRegistry.h"
#include "gamesystem/GameSystemClasses.h"
#include "net/NetClasses.h"
#include "opponent/OpponentClasses.h"

void RegisterAllClasses() {
  RegisterCoreClasses();
  RegisterBattleClasses();
  RegisterNetClasses();
  RegisterOpponentClasses();
  RegisterGameSystemClasses();
}
