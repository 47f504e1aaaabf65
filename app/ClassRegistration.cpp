#include "app/ClassRegistration.h"

#include "battle/BattleClasses.h"
#include "core/ClassRegistry.h"

void RegisterAllClasses() {
  RegisterCoreClasses();
  RegisterBattleClasses();
}
