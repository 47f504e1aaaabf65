#include "app/CurrentBattle.h"

#include <string>

#include "core/ObjectRef.h"
#include "gamesystem/Battle.h"
#include "platform/win32/Debug.h"

namespace {
ObjectRef g_battle;
}  // namespace

bool SelectBattleFile(const char* path) {
  BK_GameSystem::Battle* battle = BK_GameSystem::Battle::Load(String(path ? path : ""), 0);
  if (!battle) {
    OutputDebugStringA(("SelectBattleFile - " + std::string(path ? path : "") +
                        " is not a battle that can be played; the chosen battle stays\n")
                           .c_str());
    return false;
  }
  g_battle.AssignPointer(battle);
  return true;
}

void ClearCurrentBattle() { g_battle.AssignPointer(nullptr); }

const BK_GameSystem::Battle* CurrentBattle() { return static_cast<const BK_GameSystem::Battle*>(g_battle.Get()); }
