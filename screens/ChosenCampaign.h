#pragma once
// The current campaign (GS_Campaign) as the scenario selection makes and
// reads it: made from the selected file whenever the selection changes,
// released when the player leaves, and asked whether it can be played and
// which world its current battle is fought on.
#include <cstdint>

#include "core/String.h"

// Replaces the current campaign by one made from the file at `path` for the
// game kind (0 a battle file, 1 an operation, 2 a campaign); none when the
// file does not give one. True when one was made.
bool ChooseCampaign(const String& path, int32_t kind);
// Replaces the current campaign by one made from the battle file at `path`
// (a game path); none when the file does not load. True when one was made.
bool ChooseCampaignFromBattleFile(const String& path);
// No current campaign.
void ReleaseChosenCampaign();
bool HasChosenCampaign();
// A current campaign exists and can be played.
bool ChosenCampaignIsValid();
// The current battle's world file name, as the battle names it; empty
// without a campaign.
String ChosenCampaignWorldFile();
// The campaign's file name (the battle file it was made from); empty
// without one.
String ChosenCampaignFileName();
