#include "world/TreeSettings.h"

// Stand-in until the trees are built: the settings keep their defaults.
void LoadMiniData() {}
