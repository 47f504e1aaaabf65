/*
 * Puts the opponent's two streamable classes into the class registry.
 */
#include "opponent/OpponentClasses.h"

#include "opponent/CPlayer.h"
#include "opponent/TaskForceData.h"

void RegisterOpponentClasses() {
  BKAI::CPlayer::RegisterClass();
  TQ_Net::TaskForceData::RegisterClass();
}
