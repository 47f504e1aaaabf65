/*
 * Answers callers as if the overlay map is never up: no pixel lies over it and no group is found.
 */
#include "battleui/MapScreens.h"

// Stand-ins until the overlay map is built.
bool OverlayMapScreen::IsShown() { return false; }
void OverlayMapScreen::ApplyRotation() {}
bool OverlayMapScreen::IsOverMap(int32_t, int32_t) { return false; }
RwV3d OverlayMapScreen::MapToWorld(const RwV3d& mapPoint) { return mapPoint; }
full_group* OverlayMapScreen::EnemyGroupAt(int32_t, int32_t) { return nullptr; }
