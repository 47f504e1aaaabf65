#pragma once
// Deferred see-through models: models with see-through atomics (alpha
// textures, translucent materials or prelit alpha) have those atomics drawn
// after the opaque world, far to near. A placed model hands its clump here
// when it enters the kit world.
#include <cstdint>

#include "platform/kit/Clump.h"

// The switch: the tree alpha-sort setting (TREE_ALPHASORT); 1 at start.
extern int32_t SeeThroughSortEnabled;

// Every atomic of the clump counts as see-through.
void AddAllAtomicsSeeThrough(RpClump* clump);
// The clump's see-through atomics count as such.
void FindSeeThroughAtomics(RpClump* clump);
// Every atomic's draw goes through the deferred draw (deferred set) or the
// pass-through draw.
void RedirectAtomicRender(RpClump* clump, int32_t deferred);
// Draws and empties the deferred list.
void DrawDeferredAtomics();
