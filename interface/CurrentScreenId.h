#pragma once
// Which main screen loaded last, read by the main loop, the console, the
// camera, the input routing, the audio and the network handlers.
#include <cstdint>

// 5 multiplayer set-up, 6 host lobby, 7 client lobby, 8 scenario selection,
// 9 briefing text, 10 scenario map, 11 strategic map, 12 task force, 13
// battle, 14 debriefing; 0 at start. Each screen writes its id when it loads.
extern int32_t CurrentScreenId;

// The ids the code below the screens tests for.
inline constexpr int32_t kScenarioMapScreenId = 10;
inline constexpr int32_t kBattleScreenId = 13;
