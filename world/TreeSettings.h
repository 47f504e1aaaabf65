#pragma once
// The tree and element settings of "data\base\MINI_DATA.TXT", read once at
// start-up. The values below keep their defaults until the file sets them.
#include <cstdint>

// Reads the settings (TREE_ALPHASORT among them).
void LoadMiniData();

// The level-of-detail distances L0-L9, stored squared ("TREE_LOD_<n>"; 0).
inline constexpr int32_t kTreeLodDistances = 10;
extern float TreeLodDistanceSq[kTreeLodDistances];
// The level count of the placed models' level-of-detail test
// ("TREE_LOD_NUMBER"; 0).
extern int32_t TreeLodLevelCount;
// The wind's direction in whole degrees ("TREE_X_DELTA"; 0).
extern int32_t TreeWindDirection;
