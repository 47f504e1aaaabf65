#pragma once
// Writers of the model (.dff) and animation (.anm) files: kit objects built
// in memory become the chunk files the game reads, through the kit's chunk
// and extension writers. The layout is the one the kit's reader reads
// (platform/kit/Plugins.md, "Model files"); the options below write the
// older or shorter forms the reader also accepts, for tests.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/Chunk.h"
#include "platform/kit/Clump.h"
#include "platform/kit/HAnimAnimation.h"

namespace demodata {

struct ModelWriteOptions {
  // The library version stamped on every chunk. Below 0x30400 the clump has
  // no geometry list: each atomic carries its own geometry chunk.
  uint32_t version = kRwLibraryVersion;
  // 16-byte material structs (the geometry's lighting factors stand in).
  bool shortMaterials = false;
  // Texture names as 16-bit string chunks.
  bool wideStrings = false;
};

// The model file of `clump`: one clump chunk. Frames are written depth
// first from the clump's frame (its index 0); every atomic's frame must be
// among them. Geometries shared between atomics are written once. Empty on
// failure (a plug-in writer that refused, an atomic off the frame tree).
std::vector<uint8_t> WriteClump(RpClump* clump, const ModelWriteOptions& options = {});

// The animation file of `animation`: one animation chunk.
std::vector<uint8_t> WriteAnimation(const RpHAnimAnimation* animation);

// The same, destroying what was written (empty when it could not be).
std::vector<uint8_t> WriteAndDestroy(RpClump* clump);
std::vector<uint8_t> WriteAndDestroy(RpHAnimAnimation* animation);

// The bytes of a chunk: a header stamped with `version`, then `body`.
std::vector<uint8_t> ChunkBytes(uint32_t type, const std::vector<uint8_t>& body, uint32_t version = kRwLibraryVersion);

}  // namespace demodata
