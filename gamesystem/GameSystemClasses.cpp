/*
 * Calls RegisterClass on each type in turn; Operation's, for one, pairs its class info with a
 * function that creates an object and reads it from a stream.
 */
#include "gamesystem/GameSystemClasses.h"

#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Battle.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/Operation.h"
#include "gamesystem/Scenario.h"
#include "gamesystem/ScenarioOptionsStreamer.h"
#include "gamesystem/World.h"

void RegisterGameSystemClasses() {
  TQ_AI::AIOptionsC::RegisterClass();
  _ScenarioOptionsStreamer::RegisterClass();
  BK_GameSystem::Scenario::RegisterClass();
  BK_GameSystem::Battle::RegisterClass();
  BK_GameSystem::Operation::RegisterClass();
  BK_GameSystem::Campaign::RegisterClass();
  BK_GameSystem::World::RegisterClass();
}
