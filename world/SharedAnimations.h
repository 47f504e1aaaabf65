#pragma once
// Animation files read once and shared. A soldier changes animation many
// times a second in a fight; every bind of the same file plays the one copy
// read the first time, instead of reading and parsing the file again. Copies
// are kept by the host file they were read from (the current directory and
// the resolved game path), so two spellings of one file share a copy. The
// copies are never changed by playing them (a hierarchy only points to its
// animation), so sharing them gives every soldier the same poses as a copy
// of his own. The store owns them all: they go when the battle world
// unloads and at shutdown, with the models that play them.
#include <cstdint>

struct RpHAnimAnimation;

// The animation of the file at game path `gamePath`, read on first use.
// Null when the file cannot be read (tried again at the next call). The
// store keeps ownership: callers never destroy it.
RpHAnimAnimation* SharedAnimation(const char* gamePath);
// Destroys every kept animation; a hierarchy must no longer play any.
void FreeSharedAnimations();
// How many animations are kept.
int32_t SharedAnimationCount();
