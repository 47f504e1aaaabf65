/*
 * Maps the set-up choices to milliseconds and writes such values into the network session. The
 * setters do nothing while no session exists, so a value chosen then is not remembered here.
 */
#include "screens/SessionSettings.h"

#include "net/Session.h"

int32_t BattleEndTimeOfLimit(int32_t timeLimit) {
  switch (timeLimit) {
    case 0:
      return 900000;
    case 1:
      return 1800000;
    case 2:
      return 2700000;
    default:
      return kNoBattleEndTime;
  }
}

int32_t TurnLengthOfSpeed(int32_t gameSpeed) {
  switch (gameSpeed) {
    case 0:
      return 100;
    case 1:
      return 67;
    default:
      return 35;
  }
}

void SetSessionBattleEndTime(int32_t ms) {
  if (Net_Session) Net_Session->SetBattleEndTime(ms);
}

void SetSessionTurnLength(int32_t ms) {
  if (Net_Session) Net_Session->turnLength = ms;
}
