#include "gamesystem/GameSystemClasses.h"

#include "gamesystem/AIOptionsC.h"
#include "gamesystem/ScenarioOptionsStreamer.h"

void RegisterGameSystemClasses() {
  TQ_AI::AIOptionsC::RegisterClass();
  _ScenarioOptionsStreamer::RegisterClass();
}
