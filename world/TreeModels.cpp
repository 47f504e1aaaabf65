#include "world/TreeModels.h"

// Stand-in until the trees are built: no tree models are loaded.
void FreeTreeModels() {}
