#include "world/DeferredAtomics.h"

int32_t SeeThroughSortEnabled = 1;

// Stand-in until the see-through sorting is built: every atomic is drawn in
// the kit's order.
void AddAllAtomicsSeeThrough(RpClump*) {}
// Stand-in until the see-through sorting is built.
void FindSeeThroughAtomics(RpClump*) {}
// Stand-in until the see-through sorting is built.
void RedirectAtomicRender(RpClump*, int32_t) {}
// Stand-in until the see-through sorting is built: nothing is ever deferred.
void DrawDeferredAtomics() {}
