/*
 * Thin helpers over the one installed campaign: choosing installs a new one, releasing installs
 * null, and the readers test for null before using it, so they can be called with no campaign and
 * then give false or an empty string.
 */
#include "screens/ChosenCampaign.h"

#include "gamesystem/Campaign.h"

bool ChooseCampaign(const String& path, int32_t kind) {
  InstallCampaign(BK_GameSystem::Campaign::CreateForKind(path, kind));
  return HasChosenCampaign();
}

bool ChooseCampaignFromBattleFile(const String& path) { return ChooseCampaign(path, 0); }

void ReleaseChosenCampaign() { InstallCampaign(nullptr); }

bool HasChosenCampaign() { return CurrentCampaign() != nullptr; }

bool ChosenCampaignIsValid() { return CurrentCampaign() && CurrentCampaign()->IsValid(); }

String ChosenCampaignWorldFile() { return CurrentCampaign() ? CurrentCampaign()->GetWorldFileName() : String(); }

String ChosenCampaignFileName() { return CurrentCampaign() ? CurrentCampaign()->GetFileName() : String(); }
