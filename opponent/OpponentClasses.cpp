#include "opponent/OpponentClasses.h"

#include "opponent/TaskForceData.h"

void RegisterOpponentClasses() { TQ_Net::TaskForceData::RegisterClass(); }
