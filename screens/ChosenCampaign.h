#pragma once
// The current campaign as the scenario selection makes and reads it: made
// from the selected battle file whenever the selection changes, released
// when the player leaves, and asked whether it can be played and which
// world it is fought on.
#include "core/String.h"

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
