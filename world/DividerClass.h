#pragma once
// A divider - hedge, wall or fence - built as a strip along a spline from
// one world-file divider chunk; its segments block segment queries.
#include "world/WorldChunkResult.h"

class WorldFileStream;

class DividerClass {
 public:
  // Reads one divider chunk's body and builds the divider.
  WorldChunkResult ReadChunk(WorldFileStream* stream);
};

// Deletes every divider (world unload, environment shutdown).
void DeleteAllDividers();
