#pragma once
// Deferred see-through models: models with see-through atomics (alpha
// textures, translucent materials or prelit alpha) have those atomics drawn
// after the opaque world, from far to near. A placed model hands its clump
// here when it enters the kit world: its see-through atomics are found and
// every atomic's draw is redirected, so that during the kit's world render
// opaque atomics draw at once and see-through ones wait in a list sorted by
// distance from the camera; the frame draws that list right after the kit
// world. The same deferred draw hides the levels of detail of tree models
// that do not belong to the current camera distance. Main thread only.
#include <cstdint>

#include "platform/kit/Atomic.h"
#include "platform/kit/Clump.h"
#include "platform/kit/Texture.h"

// The switch: the tree alpha-sort setting (TREE_ALPHASORT); 1 at start.
extern int32_t SeeThroughSortEnabled;

// Every atomic of the clump counts as see-through.
void AddAllAtomicsSeeThrough(RpClump* clump);
// The clump's see-through atomics count as such.
void FindSeeThroughAtomics(RpClump* clump);
// Every atomic's draw goes through the deferred draw (deferred set) or the
// pass-through draw; the first callback replaced is the one that draws.
void RedirectAtomicRender(RpClump* clump, int32_t deferred);
// The clump's atomics no longer count as see-through (its model is going).
void ForgetSeeThroughAtomics(RpClump* clump);
// Draws and empties the deferred list, farthest first.
void DrawDeferredAtomics();

// The two render callbacks.
RpAtomic* DeferredAtomicRender(RpAtomic* atomic);
RpAtomic* PassThroughAtomicRender(RpAtomic* atomic);

// Whether a tree model's level of detail `level` is drawn at squared
// distance `d` from the camera (the tree settings' level distances and
// count, and the near distance of the 3-D elements).
bool TreeLodVisible(float d, int32_t level);

// What the detection looks at, open for tests.
bool AtomicIsSeeThrough(RpAtomic* atomic);
bool TextureHasSeeThroughPixels(RwTexture* texture);
bool IsSeeThroughAtomic(const RpAtomic* atomic);
int32_t SeeThroughAtomicCount();
// The atomics waiting in the deferred list, farthest first.
int32_t DeferredAtomicCount();
RpAtomic* DeferredAtomicAt(int32_t i);

namespace see_through_testing {
// Empties the set and the list and forgets the saved callback.
void Reset();
}  // namespace see_through_testing
