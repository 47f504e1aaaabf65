#pragma once
// Whether a battle runs and on which world: the flags the frame, the camera,
// the screens and the shutdown read. The battle start and end set and clear
// App_BattleActive; the battle-world load and unload App_WorldLoaded and
// App_WorldName.
#include "core/String.h"

extern bool App_BattleActive;  // set by the battle start, cleared by its end
extern bool App_WorldLoaded;   // a battle world is loaded
extern bool App_RevealAll;     // developer switch: every unit is shown
// The world file path of the loaded world without its extension; the world's
// companion files (cover cache, map pictures) are named after it.
extern String App_WorldName;
