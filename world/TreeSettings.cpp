#include "world/TreeSettings.h"

float TreeLodDistanceSq[kTreeLodDistances] = {};
int32_t TreeLodLevelCount = 0;
int32_t TreeWindDirection = 0;

// Stand-in until the trees are built: the settings keep their defaults.
void LoadMiniData() {}
