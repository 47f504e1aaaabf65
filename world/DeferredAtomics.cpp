#include "world/DeferredAtomics.h"

int32_t SeeThroughSortEnabled = 1;

// Stand-in until placed models are built: nothing is ever deferred.
void DrawDeferredAtomics() {}
