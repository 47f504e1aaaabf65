#pragma once
// The two battle maps: the jump map in the top right corner and the overlay
// map over the middle of the battle screen, never shown together.
#include "battleui/JumpMap.h"
#include "battleui/OverlayMap.h"
