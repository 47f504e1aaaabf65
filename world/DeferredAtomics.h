#pragma once
// The see-through models that the kit world's render defers, drawn after it
// from the farthest to the nearest.
#include <cstdint>

// The switch: the tree alpha-sort setting (TREE_ALPHASORT); 1 at start.
extern int32_t SeeThroughSortEnabled;

// Draws and empties the deferred list.
void DrawDeferredAtomics();
