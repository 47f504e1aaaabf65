/*
 * Turns a scenario file into the current campaign and answers which of its battles is to be
 * fought. A campaign is installed only once it has been built, so a failed load leaves the earlier
 * choice standing.
 */
#include "app/CurrentBattle.h"

#include <string>
#include <string_view>

#include "core/LogText.h"
#include "gamesystem/Battle.h"
#include "gamesystem/Campaign.h"
#include "platform/win32/Debug.h"

bool SelectBattleFile(const char* path) { return SelectScenarioFile(path, BK_GameSystem::kSingleBattle); }

bool SelectScenarioFile(const char* path, int32_t gameKind) {
  BK_GameSystem::Campaign* campaign = BK_GameSystem::Campaign::CreateForKind(String(path ? path : ""), gameKind);
  if (!campaign) {
    OutputDebugStringA(("SelectScenarioFile - " + LogText(std::string_view(path ? path : "")) + " (game kind " +
                        std::to_string(gameKind) + ") cannot be played; the chosen scenario stays\n")
                           .c_str());
    return false;
  }
  InstallCampaign(campaign);
  return true;
}

void ClearCurrentBattle() { InstallCampaign(nullptr); }

const BK_GameSystem::Battle* CurrentBattle() {
  const BK_GameSystem::Campaign* campaign = CurrentCampaign();
  // The finished test comes first because the campaign hands out its battle by reference and so
  // cannot answer "none".
  return campaign && !campaign->IsFinished() ? &campaign->CurrentBattle() : nullptr;
}
