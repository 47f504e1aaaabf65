#include "app/GameData.h"

#include "battle/GameDatabase.h"
#include "behaviour/TimedEventTable.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Campaign.h"
#include "visuals/RifleAnimations.h"
#include "world/TexturePathTable.h"

void InitGameData() {
  CreateEmptyGameTables();
  LoadRifleAnimationDurations();
  LoadGameDatabase();
  // The timed events: none armed, category 0 the danger map's owners.
  TimedEventTable::Clear();
  TimedEventTable::InitFirstCategory();

  // The previous options object goes when a new one takes its place.
  auto* options = new TQ_AI::AIOptionsC();
  options->SetDefaults();
  if (AI_Options != options) delete AI_Options;
  AI_Options = options;
  LoadOptions(AI_Options);
  SetTextureDetailPaths(AI_Options->HighDetailTextures);
}

void ShutdownGameData() {
  // The campaign's battles refer to the game tables' group types.
  InstallCampaign(nullptr);
  FreeGameTables();
  if (AI_Options) {
    SaveOptions(AI_Options);
    delete AI_Options;
    AI_Options = nullptr;
  }
}
