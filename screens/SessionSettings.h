#pragma once
// The game set-up's share of the lock-step session: the battle's end time
// from the time limit and the turn length from the game speed, set by the
// front-end screens as the player chooses them.
#include <cstdint>

// No end time: the battle runs until a side gives up.
inline constexpr int32_t kNoBattleEndTime = -1;

// 0 → 15 minutes, 1 → 30, 2 → 45, anything else no limit (milliseconds).
int32_t BattleEndTimeOfLimit(int32_t timeLimit);
// 0 slow → 100 ms, 1 normal → 67 ms, anything else (fast) → 35 ms.
int32_t TurnLengthOfSpeed(int32_t gameSpeed);

void SetSessionBattleEndTime(int32_t ms);
void SetSessionTurnLength(int32_t ms);
