#include "app/CurrentBattle.h"

#include <string>

#include "gamesystem/Battle.h"
#include "gamesystem/Campaign.h"
#include "platform/win32/Debug.h"

bool SelectBattleFile(const char* path) {
  BK_GameSystem::Campaign* campaign =
      BK_GameSystem::Campaign::CreateFromBattleFile(String(path ? path : ""), BK_GameSystem::kSingleBattle);
  if (!campaign) {
    OutputDebugStringA(("SelectBattleFile - " + std::string(path ? path : "") +
                        " is not a battle that can be played; the chosen battle stays\n")
                           .c_str());
    return false;
  }
  InstallCampaign(campaign);
  return true;
}

void ClearCurrentBattle() { InstallCampaign(nullptr); }

const BK_GameSystem::Battle* CurrentBattle() {
  const BK_GameSystem::Campaign* campaign = CurrentCampaign();
  return campaign && !campaign->IsFinished() ? &campaign->CurrentBattle() : nullptr;
}
