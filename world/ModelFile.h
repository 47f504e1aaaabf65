#pragma once
// The two ways every model of the game is read: from a model file (.dff) by
// its path, or from a model file already read into memory. Both find the
// first clump chunk (skipping whatever chunks come before it) and read it
// with the kit (RpClumpStreamRead). Model files are outside input: a damaged
// one gives null with the kit's error set, and nothing it built is left.
//
// A memory block's data comes from std::malloc (the caller's buffer, or a
// kit memory stream's block); ReadClumpFromMemory frees it unless told to
// keep it.
#include <cstdint>

#include "platform/kit/Clump.h"
#include "platform/kit/HAnimAnimation.h"
#include "platform/kit/Stream.h"

// Writes "Attempting to read dff file: <path>" to the debugger output, reads
// the model at the game path and reports the clump's serialised size through
// `size` (may be null; 0 when nothing was read). Null when the file cannot
// be opened or holds no readable clump, and for a path that could reach
// outside the install directory (model names come from world files too).
RpClump* ReadClumpFromFile(const char* path, int32_t* size);
// The same on a block in memory. Unless `keep`, the block's data is freed and
// its pointer cleared afterwards, whether or not a clump was read.
RpClump* ReadClumpFromMemory(RwMemory* block, bool keep);
// The first animation chunk of an animation file (.anm) in memory; null when
// there is none or it cannot be read. `found` (when given) tells whether the
// block holds an animation chunk at all. The block is kept.
RpHAnimAnimation* ReadAnimationFromMemory(const RwMemory* block, bool* found = nullptr);
