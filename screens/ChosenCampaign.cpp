#include "screens/ChosenCampaign.h"

#include "core/ObjectRef.h"
#include "gamesystem/Battle.h"

// Stand-in until the campaigns are built: the battle read from the chosen
// file stands for the campaign made from it.
namespace {

ObjectRef g_battle;

const BK_GameSystem::Battle* Chosen() { return static_cast<const BK_GameSystem::Battle*>(g_battle.Get()); }

}  // namespace

bool ChooseCampaignFromBattleFile(const String& path) {
  g_battle.AssignPointer(BK_GameSystem::Battle::Load(path, 0));
  return HasChosenCampaign();
}

void ReleaseChosenCampaign() { g_battle.Release(); }

bool HasChosenCampaign() { return Chosen() != nullptr; }

bool ChosenCampaignIsValid() { return Chosen() && Chosen()->IsValid(); }

String ChosenCampaignWorldFile() { return Chosen() ? Chosen()->GetWorldFileName() : String(); }

String ChosenCampaignFileName() { return Chosen() ? Chosen()->GetFileName() : String(); }
