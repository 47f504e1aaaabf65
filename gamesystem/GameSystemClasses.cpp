#include "gamesystem/GameSystemClasses.h"

#include "gamesystem/AIOptionsC.h"
#include "gamesystem/ScenarioOptionsStreamer.h"
#include "gamesystem/World.h"

void RegisterGameSystemClasses() {
  TQ_AI::AIOptionsC::RegisterClass();
  _ScenarioOptionsStreamer::RegisterClass();
  BK_GameSystem::World::RegisterClass();
}
