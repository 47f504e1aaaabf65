#include "opponent/OpponentClasses.h"

#include "opponent/CPlayer.h"

void RegisterOpponentClasses() { BKAI::CPlayer::RegisterClass(); }
